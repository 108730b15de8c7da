/*
 * Gives each test its own database. SetUp skips the test when no server is configured, opens an
 * admin connection on the server's mysql database, creates a randomly named database and opens db_
 * on it. TearDown closes db_ first and then drops the database through the admin connection.
 */
#pragma once
// A fresh MySQL database on the private test server for each test, dropped afterwards.
#include <gtest/gtest.h>

#include <QUuid>
#include <memory>

#include "TestEnv.h"
#include "db/Connection.h"
#include "db/DBUtils.h"

class TMySqlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto server = TestEnv::TestServer();
    if (!server) GTEST_SKIP() << "sin servidor MariaDB de pruebas (scripts/test.sh lo arranca)";
    host_ = QStringLiteral("%1:%2").arg(server->host).arg(server->port);
    user_ = server->user;
    password_ = server->password;
    // The prefix plus the first 12 hex digits of a new UUID makes a name unlikely to clash with
    // another test's database.
    database_ = QStringLiteral("clarigos_t_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    admin_ = NuevaConeccion(host_, QStringLiteral("mysql"), user_, password_);
    ASSERT_TRUE(admin_) << "no se pudo conectar al servidor de pruebas";
    EjecutaSQL(admin_.get(), QStringLiteral("CREATE DATABASE ") + database_);
    db_ = NuevaConeccion(host_, database_, user_, password_);
    ASSERT_TRUE(db_);
  }

  void TearDown() override {
    // The test's own connection is closed before the drop, so the drop does not run while it is
    // still open.
    db_.reset();
    if (admin_) EjecutaSQL(admin_.get(), QStringLiteral("DROP DATABASE IF EXISTS ") + database_);
  }

  QString host_, user_, password_, database_;
  std::unique_ptr<TDBConnection> admin_;
  std::unique_ptr<TDBConnection> db_;
};
