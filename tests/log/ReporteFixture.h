/*
 * Each test sets the fields it needs, calls Mostrar to load through a fresh TReportLoad into
 * table_, and then reads rows back through the helpers. The callbacks read cabinaIP_ and extra_
 * only when the loader invokes them, so values a test assigns after SetUp still take effect.
 */
#pragma once
// Shared set-up of the report loading tests: a report table, station callbacks answering from fields
// of the fixture, and the recorded user messages.
#include <gtest/gtest.h>

#include <QDir>

#include "RecordingInteraction.h"
#include "TestEnv.h"
#include "db/MemTable.h"
#include "log/ReportLoad.h"

class TReporteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder().Clear();
    // Any station id other than kStation gets an empty IP and an empty extra, so only the
    // fixture's own station is configured.
    callbacks_.OnCabinaIP = [this](int id) { return id == kStation ? cabinaIP_ : QString(); };
    callbacks_.OnExtra = [this](int id) { return id == kStation ? extra_ : QString(); };
  }

  bool Mostrar(TDateTime desde, TDateTime hasta, const QString& clave = QString(), bool comerciales = true,
               bool otros = false, bool locuciones = false) {
    TReportFilter filtro;
    filtro.desde = desde;
    filtro.hasta = hasta;
    filtro.clave = clave;
    filtro.comerciales = comerciales;
    filtro.otrosAudios = otros;
    filtro.locuciones = locuciones;
    // Each call builds its own TReportLoad over the shared table_ and the fixture's callbacks; the
    // return value is that load's Mostrar result.
    TReportLoad carga(table_, callbacks_);
    return carga.Mostrar(filtro, TReportStation{kStation, stationName_});
  }

  QStringList FieldNames() const {
    QStringList names;
    for (int i = 0; i < table_.FieldCount(); ++i) names << table_.Fields(i).FieldName();
    return names;
  }

  QString Text(int row, const QString& field) const {
    const TField& f = table_.FieldByName(field);
    return f.TextOf(table_.RowValue(row, f.Index()));
  }
  QVariant Value(int row, const QString& field) const {
    return table_.RowValue(row, table_.FieldByName(field).Index());
  }
  QString Moment(int row, const QString& field) const {
    const QVariant v = Value(row, field);
    // A value that is not valid, meaning no moment was stored, gives an empty string instead of a
    // formatted date.
    return v.isValid() ? FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), TDateTime(v.toDouble()))
                       : QString();
  }

  QStringList Messages() const {
    QStringList texts;
    for (const auto& m : Recorder().messages) texts << m.text;
    return texts;
  }

  static constexpr int kStation = 7;
  TMemTable table_;
  TClarigosCallbacks callbacks_;
  QString cabinaIP_;
  QString extra_;
  QString stationName_ = QStringLiteral("XEABC");
};
