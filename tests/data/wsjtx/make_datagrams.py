#!/usr/bin/env python3
"""Writes datagrams.txt: WSJT-X network datagrams as hex, one a line, for the link's tests.

Each line: name, the kind of port ("wsjtx" or "adif"), what the logbook must make of it, and
the bytes in hex, separated by " | ". Built field by field after WSJT-X's public protocol
description (Network/NetworkMessage.hpp): QDataStream, big-endian, utf8 texts as a 32-bit
length (0xffffffff for the null text) and the bytes, QDateTime as a 64-bit Julian day, 32-bit
milliseconds of the day, an 8-bit time spec and, for spec 2, a 32-bit offset in seconds.
"""
import struct, datetime

MAGIC = 0xADBCCBDA
NULL = object()

def u8(v): return struct.pack(">B", v)
def u32(v): return struct.pack(">I", v)
def u64(v): return struct.pack(">Q", v)
def boolean(v): return u8(1 if v else 0)
def utf8(s):
    if s is NULL: return u32(0xFFFFFFFF)
    b = s.encode("utf-8")
    return u32(len(b)) + b
def jd(d): return d.toordinal() + 1721425  # Julian day number of a date
def qdt(d, spec=1, offset=None):
    out = u64(jd(d.date())) + u32((d.hour * 3600 + d.minute * 60 + d.second) * 1000) + u8(spec)
    if spec == 2: out += struct.pack(">i", offset)
    return out
def header(schema, mtype, ident): return u32(MAGIC) + u32(schema) + u32(mtype) + utf8(ident)

def heartbeat(schema, ident, maxschema=None, version="2.6.1", revision="0d9b96"):
    b = header(schema, 0, ident)
    if maxschema is not None: b += u32(maxschema) + utf8(version) + utf8(revision)
    return b

def status(schema, ident):
    return (header(schema, 1, ident) + u64(14074000) + utf8("FT8") + utf8("DL1ABC") + utf8("-10") + utf8("FT8")
            + boolean(True) + boolean(False) + boolean(False) + u32(1500) + u32(1500) + utf8("DK0XX") + utf8("JO62")
            + utf8("JO31") + boolean(False) + utf8("") + boolean(False) + u8(0) + u32(0xFFFFFFFF) + u32(15)
            + utf8("Default"))

T_OFF = datetime.datetime(2026, 5, 1, 10, 1, 15)
T_ON = datetime.datetime(2026, 5, 1, 10, 0, 0)

def qso_logged(schema, ident, call="DL1ABC", grid="JO31", hz=14074512, mode="FT8", sent="-10", rcvd="-07",
               power="100", comments="tnx QSO", name="Hans", off=T_OFF, on=T_ON, spec=1, offset=None,
               fields=17):
    parts = [qdt(off, spec, offset), utf8(call), utf8(grid), u64(hz), utf8(mode), utf8(sent), utf8(rcvd),
             utf8(power), utf8(comments), utf8(name), qdt(on, spec, offset), utf8("DK0XX"), utf8("DK0XX"),
             utf8("JO62"), utf8(""), utf8("")]
    return header(schema, 5, ident) + b"".join(parts[:fields - 1])

def adif_text(call="DL1ABC", mode="FT8", submode=None, freq="14.074512", band="20m", date="20260501",
              ton="100000", toff="100115", grid="JO31", sent="-10", rcvd="-07", power="100", name="Hans",
              comment="tnx QSO"):
    def f(tag, v): return "<%s:%d>%s" % (tag, len(v), v)
    rec = f("call", call) + f("gridsquare", grid) + f("mode", mode)
    if submode: rec += f("submode", submode)
    rec += (f("rst_sent", sent) + f("rst_rcvd", rcvd) + f("qso_date", date) + f("time_on", ton)
            + f("qso_date_off", date) + f("time_off", toff) + f("band", band) + f("freq", freq)
            + f("station_callsign", "DK0XX") + f("my_gridsquare", "JO62") + f("tx_pwr", power)
            + f("comment", comment) + f("name", name) + " <eor> ")
    return "\n<adif_ver:5>3.1.0\n<programid:6>WSJT-X\n<EOH>\n" + rec

def logged_adif(schema, ident, text):
    return header(schema, 12, ident) + utf8(text)

QSO = "qso call=DL1ABC date=01.05.2026 utc=10:00:00 band=20m mode=FT8 rsttx=-10 rstrx=-07 locator=JO31 name=Hans pwr=100W"
rows = []
def add(name, kind, expect, data): rows.append((name, kind, expect, data))

add("heartbeat-schema3", "wsjtx", "taken type=0 id=WSJT-X", heartbeat(3, "WSJT-X", 3))
add("heartbeat-schema2-old", "wsjtx", "taken type=0 id=WSJT-X", heartbeat(2, "WSJT-X"))
add("status-schema2", "wsjtx", "taken type=1 id=WSJT-X", status(2, "WSJT-X"))
add("close", "wsjtx", "taken type=6 id=WSJT-X", header(3, 6, "WSJT-X"))
add("qso-logged-schema2-utc", "wsjtx", QSO + " comments=tnx_QSO", qso_logged(2, "WSJT-X"))
add("logged-adif-same-qso", "wsjtx", QSO + " comments=tnx_QSO", logged_adif(3, "WSJT-X", adif_text()))
add("qso-logged-schema3-local", "wsjtx", "qso call=OK1XYZ date=01.05.2026 utc=08:00:00 local=1 mode=FT8",
    qso_logged(3, "JTDX", call=" ok1xyz ", off=datetime.datetime(2026, 5, 1, 10, 1, 0),
               on=datetime.datetime(2026, 5, 1, 10, 0, 0), spec=0))
add("qso-logged-offset", "wsjtx", "qso call=G4ABC date=30.04.2026 utc=23:30:00 mode=FT8",
    qso_logged(3, "WSJT-X", call="G4ABC", on=datetime.datetime(2026, 5, 1, 1, 30, 0),
               off=datetime.datetime(2026, 5, 1, 1, 31, 0), spec=2, offset=7200))
add("qso-logged-old-sender", "wsjtx", "qso call=F5XYZ date=01.05.2026 utc=10:01:15 band=40m mode=JT65 name=",
    qso_logged(2, "WSJT-X", call="F5XYZ", hz=7076000, mode="JT65", fields=10))
add("qso-logged-null-strings", "wsjtx", "qso call=EA3AAA locator= name= comments= pwr=",
    qso_logged(3, "WSJT-X", call="EA3AAA", grid=NULL, power=NULL, comments=NULL, name=NULL))
add("qso-logged-ft4", "wsjtx", "qso call=SP9AAA band=20m mode=FT4",
    qso_logged(3, "WSJT-X", call="SP9AAA", hz=14081000, mode="FT4"))
add("logged-adif-mfsk-ft4", "wsjtx", "qso call=SP9AAB band=20m mode=FT4",
    logged_adif(3, "WSJT-X", adif_text(call="SP9AAB", mode="MFSK", submode="FT4", freq="14.081000")))
add("qso-logged-60m", "wsjtx", "qso call=W1AW band= mode=FT8 comments=f_=_5357000Hz|tnx_QSO",
    qso_logged(3, "WSJT-X", call="W1AW", hz=5357000))
add("bad-magic", "wsjtx", "reject BadMagic", b"\xad\xbc\xcb\xdb" + heartbeat(3, "WSJT-X", 3)[4:])
add("schema-1", "wsjtx", "reject BadSchema", u32(MAGIC) + u32(1) + u32(0) + utf8("WSJT-X"))
add("schema-4", "wsjtx", "reject BadSchema", u32(MAGIC) + u32(4) + u32(0) + utf8("WSJT-X"))
add("unknown-type", "wsjtx", "reject UnknownType", header(3, 99, "WSJT-X"))
add("decode-not-taken", "wsjtx", "reject NotTaken", header(3, 2, "WSJT-X") + boolean(True) + u32(36000000)
    + struct.pack(">i", -10) + struct.pack(">d", 0.1) + u32(1500) + utf8("~") + utf8("CQ DL1ABC JO31")
    + boolean(False) + boolean(False))
add("too-short", "wsjtx", "reject TooShort", u32(MAGIC) + u32(3))
add("cut-inside-frequency", "wsjtx", "reject Truncated", qso_logged(3, "WSJT-X")[:22 + 13 + 10 + 8 + 3])
add("cut-before-mode", "wsjtx", "reject Truncated", qso_logged(3, "WSJT-X", fields=4))
add("length-past-end", "wsjtx", "reject LengthPastEnd", header(3, 5, "WSJT-X") + qdt(T_OFF) + u32(4096) + b"DL1ABC")
add("null-call", "wsjtx", "reject NullValue", qso_logged(3, "WSJT-X", call=NULL))
add("null-id", "wsjtx", "reject NullValue", u32(MAGIC) + u32(3) + u32(0) + utf8(NULL) + u32(3))
add("null-adif-text", "wsjtx", "reject NullValue", header(3, 12, "WSJT-X") + utf8(NULL))
add("bad-time", "wsjtx", "reject BadTime", qso_logged(3, "WSJT-X")[:16 + 6] + u64(jd(T_OFF)) + u32(90000000) + u8(1)
    + qso_logged(3, "WSJT-X")[16 + 6 + 13:])
add("time-zone-spec", "wsjtx", "reject BadTime", qso_logged(3, "WSJT-X")[:16 + 6] + u64(jd(T_OFF)) + u32(0) + u8(3)
    + qso_logged(3, "WSJT-X")[16 + 6 + 13:])
add("adif-no-call", "wsjtx", "reject NoAdifRecord", logged_adif(3, "WSJT-X", "<EOH><mode:3>FT8<eor>"))
add("adif-port-jtdx", "adif", "qso call=PA3ABC band=15m mode=FT8 date=01.05.2026 utc=10:00:00",
    adif_text(call="PA3ABC", freq="21.074500", band="15m").encode("utf-8"))
add("adif-port-js8", "adif", "qso call=IK2ABC band=40m mode=JS8 name=J\u00fcrgen",
    adif_text(call="IK2ABC", mode="MFSK", submode="JS8", freq="7.078000", band="40m", name="J\u00fcrgen").encode("utf-8"))
add("adif-port-length-past-end", "adif", "reject LengthPastEnd", b"<call:40>DL1ABC<eor>")

with open("datagrams.txt", "w", encoding="utf-8", newline="\n") as out:
    out.write("# name | port | expected | bytes (hex); made by make_datagrams.py, see README.md\n")
    for name, kind, expect, data in rows:
        out.write("%s | %s | %s | %s\n" % (name, kind, expect, data.hex()))
