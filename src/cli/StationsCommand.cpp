// "stations" lists the station catalogue; "station add|set|remove" edits it with the catalogue editor's
// rules (name required and unique, folders end with a separator), and where the station's spot files lie.
#include <QFile>

#include "cli/CliCommand.h"
#include "db/Connection.h"
#include "shell/ConfigStore.h"

namespace {
// Single-value options that ApplyOptions reads. On set, any field whose option is not given keeps
// its stored value.
const QStringList kFieldOptions = {QStringLiteral("name"),       QStringLiteral("booth"),
                                   QStringLiteral("recordings"), QStringLiteral("output"),
                                   QStringLiteral("extra"),      QStringLiteral("extra-file"),
                                   QStringLiteral("references")};
// Given once or more, the booth path map entries replace the station's; one empty value clears them.
const QStringList kRepeatedOptions = {QStringLiteral("map")};

// Accepts only positive whole numbers; "0", "-3" or "abc" each become a usage error that names the
// text.
int ParseId(const QString& text) {
  bool ok = false;
  const int id = text.toInt(&ok);
  if (!ok || id <= 0) throw TCliUsageError(QStringLiteral("ID de estación no válido: %1").arg(text));
  return id;
}

// Applies the options given to a station; reading --extra-file happens before anything is written.
void ApplyOptions(const TCliArgs& a, TStation& s) {
  // Both options would write the extra field, so giving both is refused before any field changes.
  if (a.Has(QStringLiteral("extra")) && a.Has(QStringLiteral("extra-file")))
    throw TCliUsageError(QStringLiteral("Use --extra o --extra-file, no ambas."));
  // Each field changes only when its own option is given, which lets set change one field and
  // leave the rest.
  if (a.Has(QStringLiteral("name"))) s.nombre = a.Value(QStringLiteral("name"));
  if (a.Has(QStringLiteral("booth"))) s.cabinaIP = a.Value(QStringLiteral("booth"));
  if (a.Has(QStringLiteral("recordings"))) s.rutaOyentor = a.Value(QStringLiteral("recordings"));
  if (a.Has(QStringLiteral("output"))) s.rutaGuardar = a.Value(QStringLiteral("output"));
  if (a.Has(QStringLiteral("extra"))) s.extra = a.Value(QStringLiteral("extra"));
  if (a.Has(QStringLiteral("extra-file"))) {
    QFile file(a.Value(QStringLiteral("extra-file")));
    if (!file.open(QIODevice::ReadOnly))
      throw TCliUsageError(QStringLiteral("No se pudo leer %1: %2").arg(file.fileName(), file.errorString()));
    // The whole file is read as UTF-8; a file that cannot be opened stops the command before the
    // station is saved.
    s.extra = QString::fromUtf8(file.readAll());
  }
  if (a.Has(QStringLiteral("references"))) s.referencias = a.Value(QStringLiteral("references"));
  // All --map values together replace the list, and empty values are dropped, so a single empty
  // --map leaves an empty list and clears the map.
  if (a.Has(QStringLiteral("map"))) {
    s.mapaRutas = a.Values(QStringLiteral("map"));
    s.mapaRutas.removeAll(QString());
  }
}

// Any non-empty text from GuardarEstacion means the station was not saved; the command ends as a
// usage error with that text.
void Save(TDBConnection& db, TStation& s) {
  const QString error = GuardarEstacion(db, s);
  if (!error.isEmpty()) throw TCliUsageError(error);
}

int Stations(const QStringList& args) {
  const TCliArgs a(args, {});
  if (!a.Positionals().isEmpty()) throw TCliUsageError(QStringLiteral("stations no lleva argumentos."));
  // One tab-separated line per station under a fixed header. The extra field is shown only as the
  // source kind that SourceKindOf gives, not in full.
  auto db = AbrirConfigDB();
  QString text =
      QStringLiteral("ID\tNombre\tCabinaIP\tRutaOyentor\tRutaGuardar\tFuente\tReferencias\tMapaRutas\n");
  // The map's entries in one cell: " | " cannot be part of a Windows path.
  for (const TStation& s : ListarEstaciones(*db))
    text += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\n")
                .arg(QString::number(s.id), s.nombre, s.cabinaIP, s.rutaOyentor, s.rutaGuardar,
                     SourceKindOf(s.extra), s.referencias, s.mapaRutas.join(QStringLiteral(" | ")));
  CliOut(text);
  return kExitOk;
}

int Station(const QStringList& args) {
  // The first argument is the action and the rest are parsed as options, so "station set 4 --name
  // X" gives the action "set" and the positional "4". With no arguments the action is empty and
  // ends in the usage error below.
  const QString action = args.value(0);
  const TCliArgs a(args.mid(1), kFieldOptions, {}, kRepeatedOptions);
  if (action == QLatin1String("add")) {
    if (!a.Positionals().isEmpty())
      throw TCliUsageError(QStringLiteral("station add no lleva argumentos sueltos."));
    // A new station starts empty; the id printed is the one s holds after Save.
    TStation s;
    ApplyOptions(a, s);
    auto db = AbrirConfigDB();
    Save(*db, s);
    CliOut(QString::number(s.id) + u'\n');
    return kExitOk;
  }
  if (action == QLatin1String("set") || action == QLatin1String("remove")) {
    if (a.Positionals().size() != 1) throw TCliUsageError(QStringLiteral("Indique un solo ID de estación."));
    // The id is checked before the database is opened, so a malformed id never touches it.
    const int id = ParseId(a.Positionals().first());
    auto db = AbrirConfigDB();
    if (action == QLatin1String("remove")) {
      // Removing an id that does not exist is a usage error, not a silent success.
      if (!BorrarEstacion(*db, id)) throw TCliUsageError(QStringLiteral("No existe la estación %1.").arg(id));
      return kExitOk;
    }
    // set reads the stored station first, so ApplyOptions only overwrites the fields that were
    // given.
    auto s = LeerEstacion(*db, id);
    if (!s) throw TCliUsageError(QStringLiteral("No existe la estación %1.").arg(id));
    ApplyOptions(a, *s);
    Save(*db, *s);
    return kExitOk;
  }
  throw TCliUsageError(QStringLiteral("Use: station add|set|remove"));
}

const TCliCommandRegistration stationsCommand(
    QStringLiteral("stations"), QStringLiteral("stations                      lista las estaciones"),
    Stations);
const TCliCommandRegistration stationCommand(
    QStringLiteral("station"),
    QStringLiteral(
        "station add --name N [--booth T] [--recordings DIR] [--output DIR] [--extra T | --extra-file F]\n"
        "    [--references DIR] [--map RUTA_CABINA=CARPETA_LOCAL ...]\n"
        "  station set ID [--name N] [--booth T] [--recordings DIR] [--output DIR] [--extra T | --extra-file "
        "F]\n"
        "    [--references DIR] [--map RUTA_CABINA=CARPETA_LOCAL ...]\n"
        "  station remove ID"),
    Station);
}  // namespace
