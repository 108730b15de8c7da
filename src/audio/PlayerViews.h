#pragma once
// What the player drives without knowing about widgets: a progress strip and level meters. The GUI's
// TMvkAudioProgress and TMvkLevel implement these.
#include <QObject>
#include <QString>

class TIntegerList;
class TMvkDXPlayer;

class TPlayerProgressView {
 public:
  virtual ~TPlayerProgressView() = default;
  // The QObject whose destruction unlinks the view from the player.
  virtual QObject* ViewObject() = 0;
  virtual TMvkDXPlayer* Player() const = 0;
  virtual void SetPlayer(TMvkDXPlayer* player) = 0;  // two-way link
  virtual void SetDuration(double seconds) = 0;
  virtual void SetPosition(double seconds) = 0;
  virtual void SetTitle(const QString& text) = 0;
  virtual void SetPerformer(const QString& text) = 0;
  virtual void SetAuthor(const QString& text) = 0;
  virtual void SetCode(const QString& text) = 0;
  virtual void SetCue(double seconds) = 0;
  virtual void SetIntro(double seconds) = 0;
  virtual void SetFadeTimeMS(int value) = 0;
  virtual void SetLeftLevel(int value) = 0;
  virtual void SetRightLevel(int value) = 0;
  virtual bool ShowAudioLevel() const = 0;
  virtual TIntegerList& WaveSamples() = 0;
};

class TPlayerLevelView {
 public:
  virtual ~TPlayerLevelView() = default;
  virtual QObject* ViewObject() = 0;
  virtual void SetLevel(int value) = 0;
  virtual int MinValue() const = 0;
};
