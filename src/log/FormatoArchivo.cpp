/*
 * Turns a station's format description into a field layout and a conditions text, then the
 * conditions text into field, operator and value triples. ParseFormatoArchivo splits the
 * description into its blocks. ParseCondiciones later parses the conditions text it keeps.
 * CamposDeTabla derives the report table's fields from a layout by adding Fecha, FechaFin and
 * DurAire. ValidarFormato checks the layout and then checks the conditions against those derived
 * fields, so a condition may name an added field.
 */
#include "log/FormatoArchivo.h"

#include <QSet>
#include <array>
#include <utility>

namespace {
const QString kStructureOpen = QStringLiteral("<ESTRUCTURA>");
// The closing tags are written with a backslash, so "</ESTRUCTURA>" is not a closing tag.
const QString kStructureClose = QStringLiteral("<\\ESTRUCTURA>");
const QString kConditionsOpen = QStringLiteral("<CONDICIONES>");
const QString kConditionsClose = QStringLiteral("<\\CONDICIONES>");

bool Ignored(const QString& line) { return line.isEmpty() || line.startsWith(u'#'); }

// Exactly three comma-separated parts with an integer width: "Titulo, 40, ftString" gives {Titulo,
// 40, ftString}, while "Titulo, 4O, ftString" or a line with a fourth part is rejected. The
// width's range is left to ValidarFormato.
bool ParseLayoutLine(const QString& line, TCampoArchivo& entry) {
  const QStringList parts = line.split(u',');
  if (parts.size() != 3) return false;
  bool ok = false;
  const int width = parts[1].trimmed().toInt(&ok);
  if (!ok) return false;
  entry = TCampoArchivo{parts[0].trimmed(), width, parts[2].trimmed()};
  return true;
}

// Search order matters: "<=" must win over "<", "!=" over "=".
constexpr std::array<std::pair<const char16_t*, TOperadorCondicion>, 7> kOperators{{
    {u"!=", TOperadorCondicion::Distinto},
    {u"<>", TOperadorCondicion::Distinto},
    {u">=", TOperadorCondicion::MayorIgual},
    {u"<=", TOperadorCondicion::MenorIgual},
    {u"<", TOperadorCondicion::Menor},
    {u">", TOperadorCondicion::Mayor},
    {u"=", TOperadorCondicion::Igual},
}};
}  // namespace

const std::vector<TCampoArchivo>& DaletLayout() {
  static const std::vector<TCampoArchivo> layout{
      {QStringLiteral("Siglas"), 13, QStringLiteral("ftString")},
      {QStringLiteral("Fecha"), 9, QStringLiteral("ftTime")},
      {QStringLiteral("DurAire"), 7, QStringLiteral("ftFloat")},
      {QStringLiteral("Clave"), 16, QStringLiteral("ftString")},
      {QStringLiteral("Titulo"), 40, QStringLiteral("ftString")},
      {QStringLiteral("Descripcion"), 32, QStringLiteral("ftString")},
      {QStringLiteral("Fuente"), 35, QStringLiteral("ftString")},
      {QStringLiteral("Codigo"), 6, QStringLiteral("ftString")},
  };
  return layout;
}

TFileFormat ParseFormatoArchivo(const QString& description) {
  // Tags are compared after trimming and with case; an opening tag switches blocks even inside
  // another, a closing tag of either kind ends whichever block is open, and lines outside a block
  // are ignored.
  enum class Block { None, Structure, Conditions } block = Block::None;
  TFileFormat format;
  bool hasStructure = false;
  QStringList conditionLines;
  for (const QString& raw : description.split(u'\n')) {
    const QString line = raw.trimmed();
    if (line == kStructureOpen) {
      block = Block::Structure;
      hasStructure = true;
    } else if (line == kConditionsOpen) {
      block = Block::Conditions;
    } else if (line == kStructureClose || line == kConditionsClose) {
      block = Block::None;
    } else if (Ignored(line)) {
      continue;
    } else if (block == Block::Structure) {
      TCampoArchivo entry;
      // A malformed layout line is dropped without a message.
      if (ParseLayoutLine(line, entry)) format.layout.push_back(entry);
    } else if (block == Block::Conditions) {
      conditionLines << line;
    }
  }
  if (!hasStructure) format.layout.clear();
  // The CR LF join is undone by ParseCondiciones, which splits on LF and trims away the CR.
  format.conditions = conditionLines.join(QStringLiteral("\r\n"));
  return format;
}

std::vector<TCondicion> ParseCondiciones(const QString& text) {
  std::vector<TCondicion> conditions;
  for (const QString& raw : text.split(u'\n')) {
    const QString line = raw.trimmed();
    if (Ignored(line)) continue;
    // The operator is the first entry of kOperators found anywhere in the line, not the leftmost
    // sign: "Tipo <> 3" has no "!=", then finds "<>", giving field "Tipo" and value "3". The break
    // stops the search after the first found sign even when its value is empty.
    for (const auto& [symbol, op] : kOperators) {
      const QString sign = QString::fromUtf16(symbol);
      const qsizetype at = line.indexOf(sign);
      if (at < 0) continue;
      const QString value = line.mid(at + sign.size()).trimmed();
      // A line such as "Clave =" has an operator but no value, so it adds nothing.
      if (!value.isEmpty()) conditions.push_back(TCondicion{line.left(at).trimmed(), op, value});
      break;
    }
  }
  return conditions;
}

std::vector<TCampoArchivo> CamposDeTabla(const std::vector<TCampoArchivo>& layout) {
  std::vector<TCampoArchivo> fields = layout;
  // Fecha and FechaFin always hold the file's day too: a layout that reads them as times still gets
  // date-time fields, or the day would be lost in the table.
  for (TCampoArchivo& f : fields) {
    // Names compare without case, so "FECHA" read as ftTime also becomes ftDateTime; only the copy
    // changes, the layout passed in keeps its types.
    const bool moment = f.name.compare(u"Fecha", Qt::CaseInsensitive) == 0 ||
                        f.name.compare(u"FechaFin", Qt::CaseInsensitive) == 0;
    if (moment && (f.type.compare(u"ftTime", Qt::CaseInsensitive) == 0 ||
                   f.type.compare(u"ftDate", Qt::CaseInsensitive) == 0))
      f.type = QStringLiteral("ftDateTime");
  }
  auto declares = [&](const QString& name) {
    for (const TCampoArchivo& f : layout)
      if (f.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  // The added fields have width 0; for DaletLayout, which declares Fecha and DurAire, only
  // FechaFin is appended.
  const std::array<TCampoArchivo, 3> added{{{QStringLiteral("Fecha"), 0, QStringLiteral("ftDateTime")},
                                            {QStringLiteral("FechaFin"), 0, QStringLiteral("ftDateTime")},
                                            {QStringLiteral("DurAire"), 0, QStringLiteral("ftTime")}}};
  // declares looks at the original layout, ignoring case.
  for (const TCampoArchivo& f : added)
    if (!declares(f.name)) fields.push_back(f);
  return fields;
}

QString ValidarFormato(const std::vector<TCampoArchivo>& layout, const std::vector<TCondicion>& conditions) {
  QSet<QString> names;
  // The checks run in order (empty name, width below 1, duplicate), and the first failure returns;
  // names compare in capitals, so "clave" and "Clave" are the same field.
  for (const TCampoArchivo& f : layout) {
    if (f.name.isEmpty())
      return QStringLiteral("El formato del archivo de reportes tiene un campo sin nombre.");
    if (f.width < 1)
      return QStringLiteral("El formato del archivo de reportes da al campo %1 un ancho inválido (%2).")
          .arg(f.name)
          .arg(f.width);
    const QString key = f.name.toUpper();
    if (names.contains(key))
      return QStringLiteral("El formato del archivo de reportes nombra dos veces el campo %1.").arg(f.name);
    names.insert(key);
  }
  // Adding the table's fields lets a condition on FechaFin pass even when the layout does not
  // declare it.
  for (const TCampoArchivo& f : CamposDeTabla(layout)) names.insert(f.name.toUpper());
  for (const TCondicion& c : conditions)
    if (!names.contains(c.field.toUpper()))
      return QStringLiteral("La condición sobre el campo %1 no corresponde a ningún campo del formato.")
          .arg(c.field);
  // An empty result means the format can be used.
  return QString();
}
