// The readers of the WSJT-X link on any bytes: a datagram of WSJT-X's protocol, and the same
// bytes as a datagram of the ADIF port. A datagram read whole gives a complete QSO or none,
// with a reason; every shorter piece of it is read without harm too, as a sender that was
// cut off would send it.
#include "app/logic/wsjtxwire.h"
#include "fuzzutil.h"

namespace {
void CheckQso(const wsjtx::TReadResult& r) {
    if (!r.ok()) {
        FUZZ_CHECK(!r.datagram.qso.has_value());
        FUZZ_CHECK(r.reject != wsjtx::TReject::None);
        FUZZ_CHECK(!wsjtx::RejectText(r.reject, r.field, false).isEmpty());
        return;
    }
    if (!r.datagram.qso) return;
    const wsjtx::TLinkQso& q = *r.datagram.qso;
    FUZZ_CHECK(!q.call.isEmpty() && q.call == q.call.trimmed().toUpper());
    FUZZ_CHECK(q.on.isValid() && q.off.isValid());
    FUZZ_CHECK(q.on.date().year() >= 1899 && q.on.date().year() <= 2100);
    FUZZ_CHECK(q.txHz >= 0);
    FUZZ_CHECK(wsjtx::SameQso(q, q));
    FUZZ_CHECK(wsjtx::LogMode(q) == wsjtx::LogMode(q).toUpper());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    const wsjtx::TReadResult whole = wsjtx::ReadDatagram(bytes, 0.0);
    CheckQso(whole);
    if (whole.ok()) {
        const quint32 t = whole.datagram.type;
        FUZZ_CHECK(t == wsjtx::mtHeartbeat || t == wsjtx::mtStatus || t == wsjtx::mtQsoLogged || t == wsjtx::mtClose ||
                   t == wsjtx::mtLoggedAdif);
        FUZZ_CHECK(whole.datagram.schema == 2 || whole.datagram.schema == 3);
        for (qsizetype cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 64) CheckQso(wsjtx::ReadDatagram(bytes.left(cut), 0.5));
    }
    CheckQso(wsjtx::ReadDatagram(bytes, -0.25));
    CheckQso(wsjtx::ReadAdifDatagram(bytes));
    return 0;
}
