#include "log/EstructuraBDAurevia.h"

QString BaseDatosReportes(TDateTime day) { return QStringLiteral("REPORTES_AUREVIA_") + FormatDateTime(QStringLiteral("YYYY"), day); }

QString TablaReportes(TDateTime day) { return u'R' + FormatDateTime(QStringLiteral("MM"), day); }

QString NombreTablaReportes(TDateTime day) { return BaseDatosReportes(day) + u'.' + TablaReportes(day); }
