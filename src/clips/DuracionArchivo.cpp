#include <QFileInfo>

#include "audio/AudioUtils.h"
#include "audio/engine/AudioDecoder.h"
#include "clips/ClarigosUtils.h"
#include "support/DebugLog.h"

// Measured by the audio engine's decoder, as a player on the no-sound device measures it (the length
// after the container's edit list, or after the priming and padding measured where the container declares
// none, an ADTS stream's frames counted), with the player's texts for a file it cannot open. The decoder
// alone is safe on any thread, so clips can be cut side by side; the player is not.
double DuracionArchivo(const QString& file, QString& errorText) {
  errorText.clear();
  if (file.isEmpty() || !QFileInfo(file).isFile()) {
    errorText = QStringLiteral("El archivo ") + file + QStringLiteral(" no existe");
    return 0.0;
  }
  Audio::TError error = Audio::kOk;
  QString libraryText;
  const std::unique_ptr<TAudioDecoder> decoder = TAudioDecoder::Open(file, false, error, libraryText);
  if (!decoder) {
    errorText = QStringLiteral("Ocurrió un error al abrir el archivo \"") + file + QStringLiteral("\" (") +
                BassErrorName(error) + u')';
    WriteLog(QStringLiteral("ClarigosUtils.DuracionArchivo: ") + errorText + QStringLiteral(": ") +
             libraryText);
    return 0.0;
  }
  return static_cast<double>(decoder->LengthFrames()) / decoder->SampleRate();
}
