#pragma once
// A window's child by object name (the names the designed forms give), with a test failure when it is
// missing.
#include <gtest/gtest.h>

#include <QObject>
#include <QString>

template <class T>
T* Find(const QObject* parent, const char* name) {
  T* child = parent->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}
