/*
 * Converts a WSJT-X link QSO into entry-mask values, normalising band, call, locator and power.
 */
#include "WsjtxQso.h"

#include "HrdLink.h"

namespace links {

QString LogPower(const QString& sent) {
    QString p = sent.trimmed();
    if (p.endsWith('W', Qt::CaseInsensitive)) p.chop(1);
    p = p.trimmed();
    if (p.isEmpty()) return QString();
    bool ok = false;
    const double w = QString(p).replace(',', '.').toDouble(&ok);
    // NaN, negatives, unparsable text and values above 1e7 keep the sender's trimmed text in upper
    // case, so "qrp" gives "QRP".
    if (!ok || !(w >= 0) || w > 1e7) return sent.trimmed().toUpper();
    // Up to ten significant digits with a decimal comma: "0.5 W" becomes 0.5 and then "0,5W".
    QString text = QString::number(w, 'g', 10);
    return text.replace('.', ',') + "W";
}

kivo::MaskValues MaskValuesOf(const wsjtx::TLinkQso& q) {
    kivo::MaskValues v;
    v.date = kivo::MaskDateText(q.on.date());
    v.utc = kivo::MaskTimeText(q.on.time());
    v.band = q.txHz > 0 ? hrd::BandOfHertz(q.txHz) : QString();
    if (v.band.isEmpty()) v.band = q.band;
    v.mode = wsjtx::LogMode(q);
    v.call = q.call.trimmed().toUpper();
    v.rstTx = q.rstSent;
    v.rstRx = q.rstRcvd;
    v.locator = q.grid.toUpper();
    v.name = q.name;
    v.txPwr = LogPower(q.power);
    v.comments = q.comments;
    // A frequency goes into the comments only when neither the band table nor the sender's band
    // name gave a band.
    if (v.band.isEmpty() && q.txHz > 0)
        v.comments = "f = " + QString::number(q.txHz) + "Hz" + (v.comments.isEmpty() ? QString() : "\n" + v.comments);
    return v;
}

}  // namespace links
