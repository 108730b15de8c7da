#pragma once
// The certificate of broadcast: a PDF a station can send its advertiser, made from a batch's manifest.
// It names the station, the period and the date of issue, lists the aired items in a table (date and
// time, key, title, advertiser or description, length, clip file, verdict) whose header repeats on every
// page, numbers the pages "Página N de M" and ends with the manifest's file name and SHA-256, so that
// the certificate, the manifest and the clips can be matched. Written to a temporary name and renamed
// when complete. Needs the application's fonts (a QGuiApplication).
#include <QString>

struct TManifest;

// An existing pdfPath is replaced only when replace is set (the person asked for that file); otherwise
// the write fails ("ya existe").
bool WriteCertificate(const QString& pdfPath, const TManifest& manifest, const QString& manifestPath,
                      const QString& manifestSha256, bool replace, QString& reason);
