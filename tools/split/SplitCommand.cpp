/*
 * Parses the splitter's argument words into a SplitCommand in one pass: -cat, -splitx, -out and
 * -tmp each consume the next word, any other word starting with '-' is rejected, and the single
 * remaining word is the source. Afterwards it requires exactly one of join or cut, a source, a
 * -cat file for a join, an output, and an ordered stretch for a cut. The first failure sets error
 * and returns nothing.
 */
#include "SplitCommand.h"

#include <charconv>
#include <cmath>

namespace {
// Only a whole string that from_chars reads as a finite double passes, so "1.5s", "inf" and "nan"
// fail, as do a leading '+' or whitespace.
bool ParseSeconds(const std::string& text, double& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [ptr, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && ptr == last && std::isfinite(value);
}

// Splits at the first colon, so "10:20.5" gives 10 and 20.5, while "1:2:3" fails because "2:3" is
// not a number.
bool ParseStretch(const std::string& text, double& start, double& end) {
  const auto colon = text.find(':');
  if (colon == std::string::npos) return false;
  return ParseSeconds(text.substr(0, colon), start) && ParseSeconds(text.substr(colon + 1), end);
}
}  // namespace

const char* SplitUsage() {
  return "uso: clarigos-split -cat ÚLTIMO PRIMERO -out UNIDO\n"
         "     clarigos-split -splitx INICIO:FIN ORIGEN -out DESTINO [-tmp CARPETA]\n";
}

std::optional<SplitCommand> ParseSplitCommand(const std::vector<std::string>& args, std::string& error) {
  SplitCommand command;
  bool join = false;
  bool cut = false;
  bool haveSource = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool takesValue = arg == "-cat" || arg == "-splitx" || arg == "-out" || arg == "-tmp";
    // A value-taking option as the last word fails here, before args[++i] could read past the end.
    if (takesValue && i + 1 >= args.size()) {
      error = "falta el valor de " + arg;
      return std::nullopt;
    }
    // Repeating -out or -tmp is not checked; the later value wins.
    if ((arg == "-cat" && join) || (arg == "-splitx" && cut)) {
      error = arg + " repetido: se une o se corta una sola vez por llamada";
      return std::nullopt;
    }
    if (arg == "-cat") {
      join = true;
      command.last = args[++i];
    } else if (arg == "-splitx") {
      cut = true;
      if (!ParseStretch(args[++i], command.start, command.end)) {
        error = "tramo inválido \"" + args[i] + "\" (se espera INICIO:FIN en segundos)";
        return std::nullopt;
      }
    } else if (arg == "-out") {
      command.out = args[++i];
    } else if (arg == "-tmp") {
      command.tempFolder = args[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "opción desconocida " + arg;
      return std::nullopt;
    } else if (haveSource) {
      error = "sobra el archivo \"" + arg + "\"";
      return std::nullopt;
    } else {
      command.source = arg;
      haveSource = true;
    }
  }
  // Both false (no operation given) and both true (join and cut together) fail.
  if (join == cut) {
    error = "indique -cat o -splitx (uno de los dos)";
    return std::nullopt;
  }
  if (!haveSource || command.source.empty()) {
    error = "falta el archivo de origen";
    return std::nullopt;
  }
  if (join && command.last.empty()) {
    error = "falta el archivo de -cat";
    return std::nullopt;
  }
  if (command.out.empty()) {
    error = "falta -out con el archivo de salida";
    return std::nullopt;
  }
  // Negative starts and empty or reversed stretches fail; "0:0.5" passes.
  if (cut && (command.start < 0 || command.end <= command.start)) {
    error = "el tramo debe cumplir 0 <= INICIO < FIN";
    return std::nullopt;
  }
  command.kind = join ? SplitCommand::Kind::Join : SplitCommand::Kind::Cut;
  return command;
}
