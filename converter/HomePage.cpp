/*
 * Keeps the home-page address in one function-local string, which starts at the default and goes
 * back to it when set empty.
 */
#include "HomePage.h"

const char* const kDefaultHomePage = "https://kivo.example.org/";

namespace {
QString& Address() {
    static QString a = QString::fromLatin1(kDefaultHomePage);
    return a;
}
}  // namespace

const QString& HomePageAddress() { return Address(); }
void SetHomePageAddress(const QString& address) {
    Address() = address.isEmpty() ? QString::fromLatin1(kDefaultHomePage) : address;
}
