#pragma once

#include <QString>

namespace nestvale {

/// Adds the CA certificates of a PEM file to those every later TLS
/// connection trusts, next to the system's. False when the file holds none.
bool addTrustedCaCertificates(const QString& pemFile);

/// Emulator builds only: trusts the development machine's own CA
/// (scripts/dev-ca), which signs the local development server's
/// certificate. Any other build trusts the system's CAs alone. Call once,
/// before the first request.
void trustDevelopmentCa();

} // namespace nestvale
