/*
 * Finds the host's IPv4 address and an adapter's hardware address from Qt's host-name lookup and
 * interface list; FirstIPv4 returns the first IPv4 entry of a list, skipping loopback unless it is
 * allowed.
 */
#include "support/NetworkIdentity.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

namespace {
QString FirstIPv4(const QList<QHostAddress>& addresses, bool allowLoopback) {
  for (const QHostAddress& address : addresses)
    if (address.protocol() == QAbstractSocket::IPv4Protocol && (allowLoopback || !address.isLoopback()))
      return address.toString();
  return QString();
}
}  // namespace

QString GetPCIP() {
  const QList<QHostAddress> resolved = QHostInfo::fromName(QHostInfo::localHostName()).addresses();
  QString ip = FirstIPv4(resolved, false);
  if (ip.isEmpty()) ip = FirstIPv4(QNetworkInterface::allAddresses(), false);
  // Last resort: a loopback address from the name lookup, tried before falling back to the error
  // text.
  if (ip.isEmpty()) ip = FirstIPv4(resolved, true);
  return ip.isEmpty() ? QString::fromLatin1(kPCIPErrorText) : ip;
}

QString GetMACAddress() {
  for (const QNetworkInterface& adapter : QNetworkInterface::allInterfaces()) {
    QString mac = adapter.hardwareAddress().toUpper();
    mac.replace(u':', u'-');
    // Seventeen characters is six hex pairs joined by five dashes; addresses of any other length
    // are skipped.
    if (mac.size() == 17 && mac != QStringLiteral("00-00-00-00-00-00")) return mac;
  }
  return QString();
}
