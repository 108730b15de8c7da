#include "audio/MvkDXPlayer.h"
#include "clips/ClarigosUtils.h"

// A player on the no-sound device measures the recording; its open error, when any, is the answer.
double DuracionArchivo(const QString& file, QString& errorText) {
  TMvkDXPlayer player;
  player.SetAudioDeviceIndex(0);
  player.SetAutoCue(true);
  player.Open(file);
  errorText = player.Error();
  return errorText.isEmpty() ? player.Duration() : 0.0;
}
