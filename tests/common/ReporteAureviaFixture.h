#pragma once
// Booth log tables on the private test server: yearly databases REPORTES_AUREVIA_<year> with month
// tables made from the report table definition, filled row by row, dropped at the end.
#include <QSet>
#include <memory>
#include <optional>

#include "TestEnv.h"
#include "db/Connection.h"
#include "db/DBUtils.h"
#include "log/EstructuraBDAurevia.h"
#include "support/MvkStrings.h"

class TBoothTables {
 public:
  // Connects as the booth user (also for the program's own connections); false without a test server.
  bool ConnectBooth(const std::optional<TestEnv::MariaDb>& server = TestEnv::TestServer()) {
    if (!server) return false;
    boothHost_ = QStringLiteral("%1:%2").arg(server->host).arg(server->port);
    qputenv("CLARIGOS_DB_USER", server->user.toUtf8());
    qputenv("CLARIGOS_DB_PASSWORD", server->password.toUtf8());
    booth_ = NuevaConeccion(boothHost_, QString(), server->user, server->password);
    return booth_ != nullptr;
  }

  void CreateMonthTable(TDateTime day) {
    const QString database = BaseDatosReportes(day);
    if (!databases_.contains(database)) {
      EjecutaSQL(booth_.get(), QStringLiteral("DROP DATABASE IF EXISTS ") + database);
      EjecutaSQL(booth_.get(), QStringLiteral("CREATE DATABASE ") + database);
      databases_.insert(database);
    }
    CrearTablaReportes(*booth_, day);
    lastTable_ = NombreTablaReportes(day);
  }

  // One log row in the month table of its start; `archivo` is the file the booth played (NULL when empty).
  void AddRow(TDateTime fecha, std::optional<TDateTime> fin, int tipo, int tipoAudio, const QString& clave,
              const QString& interprete, const QString& fuente, double duracion = 0,
              const QString& archivo = QString()) {
    EjecutaSQL(booth_.get(),
               QStringLiteral(
                   "INSERT INTO %1 (Fecha, FechaFin, Duracion, Tipo, TipoAudio, Clave, Titulo, Interprete, "
                   "Fuente, Archivo, Comando, Error) VALUES (%2, %3, %4, %5, %6, %7, %8, %9, %10, %11, "
                   "'comando', 'error')")
                   .arg(NombreTablaReportes(fecha), SQLDateTime(fecha),
                        fin ? SQLDateTime(*fin) : QStringLiteral("NULL"))
                   .arg(duracion)
                   .arg(tipo)
                   .arg(tipoAudio)
                   .arg(SQLQuoted(clave), SQLQuoted(QStringLiteral("Título ") + clave), SQLQuoted(interprete),
                        SQLQuoted(fuente), archivo.isEmpty() ? QStringLiteral("NULL") : SQLQuoted(archivo)));
  }

  void DropBoothDatabases() {
    for (const QString& database : std::as_const(databases_))
      EjecutaSQL(booth_.get(), QStringLiteral("DROP DATABASE IF EXISTS ") + database);
    databases_.clear();
  }

  // Creates the month table of day on the booth from the report table definition.
  static void CrearTablaReportes(TDBConnection& booth, TDateTime day);

  QString boothHost_;
  std::unique_ptr<TDBConnection> booth_;
  QSet<QString> databases_;
  QString lastTable_;
};
