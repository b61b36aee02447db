#!/usr/bin/python3
# PDFs that the PDF library chews on for minutes or gigabytes, small on disk,
# and real but heavy ones (an A0 drawing of random strokes, 5,000 pages of
# text, a page of 100,000 path operators, a plotter roll of 10.6 m). The same
# files as support/PdfFeindlich.h makes for the tests, for driving the program
# from outside.
#
#   PdfFeindlich.py <folder> [MB]   writes every file into <folder>; the memory
#                                   bombs inflate to MB megabytes (4096).
import random
import sys
import zlib
from pathlib import Path


def pdf_aus_objekten(objekte, kopf=b"%PDF-1.4\n"):
    """A PDF whose objects are numbered from 1 in this order (1 the catalog), with a cross-reference table."""
    text = kopf
    lagen = []
    for i, o in enumerate(objekte, 1):
        lagen.append(len(text))
        text += b"%d 0 obj\n%s\nendobj\n" % (i, o)
    xref = len(text)
    text += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objekte) + 1)
    text += b"".join(b"%010d 00000 n \n" % l for l in lagen)
    text += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objekte) + 1, xref)
    return text


def strom(woerterbuch, daten):
    return b"<< /Length %d %s >>\nstream\n%s\nendstream" % (len(daten), woerterbuch, daten)


KATALOG = b"<< /Type /Catalog /Pages 2 0 R >>"
SEITEN = b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>"


def seite(media_box=b"0 0 595 842", mittel=b""):
    return b"<< /Type /Page /Parent 2 0 R /MediaBox [%s] /Contents 4 0 R%s >>" % (media_box, mittel)


def gefilterte_seite(filter_eintrag, daten, mehr=()):
    """One page whose content stream (object 4) has the filter entry and the bytes."""
    return pdf_aus_objekten([KATALOG, SEITEN, seite(), strom(b"/Filter " + filter_eintrag, daten), *mehr])


def leerzeichen_gepackt(n):
    """Deflated bytes of n blanks, packed piece by piece."""
    z = zlib.compressobj(9)
    stueck = b" " * (1 << 24)
    aus = []
    while n > 0:
        aus.append(z.compress(stueck[:min(n, len(stueck))]))
        n -= len(stueck)
    aus.append(z.flush())
    return b"".join(aus)


def lzw_leerzeichen(n):
    """LZW codes (EarlyChange 1, as PDF has it by default) that decode to at least n blanks.

    A run is coded as LZW codes it: each code one blank longer than the one
    before, until shortly before the table is full; then a clear code and the
    same again. Each round decodes to about 6.7 MB and has a whole number of
    bytes, so that Flate packs the rounds into almost nothing."""
    runde = []
    breite = 9
    for i in range(3660):
        runde.append((32 if i == 0 else 258 + i - 1, breite))
        # The table's size after this code, the code width for the next.
        groesse = 258 + i
        breite = {511: 10, 1023: 11, 2047: 12}.get(groesse, breite)
    runde.append((256, breite))
    # Clear codes ahead (9 bits each, harmless) make the round a whole number of bytes.
    runde[:0] = [(256, 9)] * (-sum(b for _, b in runde) % 8)
    blanks = sum(range(1, 3661))
    bytes_ = _bits_zu_bytes(runde)
    return bytes_ * -(-n // blanks) + _bits_zu_bytes([(257, 9)])


def _bits_zu_bytes(codes):
    aus = bytearray()
    puffer = 0
    anzahl = 0
    for code, breite in codes:
        puffer = (puffer << breite) | code
        anzahl += breite
        while anzahl >= 8:
            anzahl -= 8
            aus.append((puffer >> anzahl) & 0xFF)
        puffer &= (1 << anzahl) - 1
    if anzahl:
        aus.append((puffer << (8 - anzahl)) & 0xFF)
    return bytes(aus)


def zufallsfueller(zufall, n):
    """n random printable bytes without delimiters, for a string in a dictionary."""
    zeichen = b"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:-+=*"
    return bytes(zufall.choice(zeichen) for _ in range(n))


def objektstrom_seite(filter_daten, filter_eintrag=b"/FlateDecode"):
    """The content stream's filter names object 5, which lies in an object stream;
    PDF 1.5 with a cross-reference stream."""
    objekte = [KATALOG, SEITEN, seite(), strom(b"/Filter 5 0 R", filter_daten)]
    text = b"%PDF-1.5\n"
    lagen = []
    for i, o in enumerate(objekte, 1):
        lagen.append(len(text))
        text += b"%d 0 obj\n%s\nendobj\n" % (i, o)
    inhalt = filter_eintrag
    kopf = b"5 0 "
    objstm = zlib.compress(kopf + inhalt)
    lagen.append(None)  # 5 lies in 6
    lagen.append(len(text))
    text += b"6 0 obj\n<< /Type /ObjStm /N 1 /First %d /Filter /FlateDecode /Length %d >>\nstream\n%s\nendstream\nendobj\n" % (
        len(kopf), len(objstm), objstm)
    xref_lage = len(text)
    zeilen = b"\x00\x00\x00\x00\xff\xff"  # 0: free
    for i, l in enumerate(lagen, 1):
        zeilen += b"\x02" + (6).to_bytes(4, "big") + b"\x00" if l is None else b"\x01" + l.to_bytes(4, "big") + b"\x00"
    zeilen += b"\x01" + xref_lage.to_bytes(4, "big") + b"\x00"  # 7: this stream
    text += (b"7 0 obj\n<< /Type /XRef /Size 8 /W [1 4 1] /Root 1 0 R /Length %d >>\nstream\n%s\nendstream\nendobj\n"
             % (len(zeilen), zeilen))
    text += b"startxref\n%d\n%%%%EOF\n" % xref_lage
    return text


def form_verdopplung(stufen=40):
    """A page that draws the first of stufen forms, each of which draws the next twice."""
    o = [KATALOG, SEITEN, seite(mittel=b" /Resources << /XObject << /X1 5 0 R >> >>"), strom(b"", b"/X1 Do")]
    for i in range(1, stufen + 1):
        if i < stufen:
            inhalt = b"/X%d Do /X%d Do" % (i + 1, i + 1)
            mittel = b" /Resources << /XObject << /X%d %d 0 R >> >>" % (i + 1, i + 5)
        else:
            inhalt, mittel = b"0 0 m 500 800 l S", b""
        o.append(strom(b"/Type /XObject /Subtype /Form /BBox [0 0 595 842]" + mittel, inhalt))
    return pdf_aus_objekten(o)


def striche(zufall, breite, hoehe, bytes_):
    """Random strokes of a drawing, about bytes_ long."""
    teile = [b"0.2 w\n"]
    n = len(teile[0])
    while n < bytes_:
        z = b"%.1f %.1f m %.1f %.1f l S\n" % (zufall.uniform(0, breite), zufall.uniform(0, hoehe),
                                                zufall.uniform(0, breite), zufall.uniform(0, hoehe))
        teile.append(z)
        n += len(z)
    return b"".join(teile)


def kurze_striche(zufall, breite, hoehe, bytes_):
    """Short random strokes, as a plotted drawing is made of, about bytes_ long."""
    teile = [b"0.3 w\n"]
    n = len(teile[0])
    while n < bytes_:
        x, y = zufall.uniform(0, breite), zufall.uniform(0, hoehe)
        z = b"%.1f %.1f m %.1f %.1f l S\n" % (x, y, x + zufall.uniform(-40, 40), y + zufall.uniform(-40, 40))
        teile.append(z)
        n += len(z)
    return b"".join(teile)


def a0_striche(bytes_, saat=1):
    zufall = random.Random(saat)
    inhalt = zlib.compress(striche(zufall, 2384, 3370, bytes_))
    return pdf_aus_objekten([KATALOG, SEITEN, seite(b"0 0 2384 3370"), strom(b"/Filter /FlateDecode", inhalt)])


def pfad_operatoren(anzahl, saat=2):
    """A page of anzahl path operators as a drawing has them: short paths of lines
    and arcs at random places, stroked, some rectangles filled."""
    zufall = random.Random(saat)
    teile = [b"0.3 w"]
    x = y = 0.0
    for i in range(anzahl - 1):
        art = i % 6
        if art == 0:
            x, y = zufall.uniform(20, 575), zufall.uniform(20, 822)
            teile.append(b"%.2f %.2f m" % (x, y))
        elif art in (1, 2):
            x, y = x + zufall.uniform(-15, 15), y + zufall.uniform(-15, 15)
            teile.append(b"%.2f %.2f l" % (x, y))
        elif art == 3:
            teile.append(b"%.2f %.2f %.2f %.2f %.2f %.2f c" % (x + 3, y + 7, x - 5, y + 2, x + zufall.uniform(-9, 9),
                                                                y + zufall.uniform(-9, 9)))
        elif art == 4:
            teile.append(b"S %.2f %.2f %.2f %.2f re" % (x, y, zufall.uniform(1, 8), zufall.uniform(1, 8)))
        else:
            teile.append(b"f")
    inhalt = zlib.compress(b"\n".join(teile) + b"\n")
    return pdf_aus_objekten([KATALOG, SEITEN, seite(), strom(b"/Filter /FlateDecode", inhalt)])


def seiten_text(anzahl, saat=3):
    """anzahl A4 pages of varied NC-like text, five lines each."""
    zufall = random.Random(saat)
    o = [KATALOG, None, b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    kinder = []
    for s in range(anzahl):
        zeilen = [b"BT /F1 10 Tf 40 800 Td (Seite %d) Tj" % (s + 1)]
        for z in range(5):
            zeilen.append(b"0 -14 Td (N%d G01 X%.3f Y%.3f F%d) Tj" % (
                10 * (z + 1), zufall.uniform(-500, 500), zufall.uniform(-500, 500), zufall.randint(50, 3000)))
        zeilen.append(b"ET")
        kinder.append(b"%d 0 R" % (len(o) + 1))
        o.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
                 b"/Contents %d 0 R >>" % (len(o) + 2))
        o.append(strom(b"", b"\n".join(zeilen)))
    o[1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(kinder), anzahl)
    return pdf_aus_objekten(o)


def rolle(meter=10.6, saat=4):
    """A plotter roll 914 mm wide and meter long, of random strokes."""
    hoehe = meter / 0.0254 * 72
    zufall = random.Random(saat)
    inhalt = zlib.compress(kurze_striche(zufall, 2591, hoehe, 200_000))
    return pdf_aus_objekten([KATALOG, SEITEN, seite(b"0 0 2591 %.0f" % hoehe), strom(b"/Filter /FlateDecode", inhalt)])


def kleinste():
    """The smallest files that still cost the library more than a helper may have
    (inflating to 1 GB): kept as the tests' fixtures."""
    gib = 1 << 30
    flut2 = zlib.compress(leerzeichen_gepackt(gib), 9)
    return [
        ("PdfFlateUeberLzw.pdf", gefilterte_seite(b"[/FlateDecode /LZWDecode]", zlib.compress(lzw_leerzeichen(gib), 9))),
        ("PdfFilterImObjektstrom.pdf", objektstrom_seite(flut2, b"[/FlateDecode /FlateDecode]")),
        ("PdfFormVerdopplung.pdf", form_verdopplung(40)),
    ]


def alle(mb=4096):
    """Name and bytes of every file; the memory bombs inflate to mb megabytes."""
    n = mb << 20
    flut = leerzeichen_gepackt(n)
    lzw = lzw_leerzeichen(n)
    zufall = random.Random(5)
    return [
        ("HexFlate.pdf", gefilterte_seite(b"[/ASCIIHexDecode /FlateDecode]", flut.hex().encode() + b">")),
        ("Lzw.pdf", gefilterte_seite(b"/LZWDecode", lzw)),
        ("FlateUeberLzw.pdf", gefilterte_seite(b"[/FlateDecode /LZWDecode]", zlib.compress(lzw, 9))),
        ("FilterImObjektstrom.pdf", objektstrom_seite(flut)),
        ("FilterVerweis.pdf", gefilterte_seite(b"5 0 R", flut, [b"/FlateDecode"])),
        ("FilterNameMitHex.pdf", gefilterte_seite(b"/Flat#65Decode", flut)),
        ("FilterWeitVorStrom.pdf",
         gefilterte_seite(b"/FlateDecode /Fuell (" + zufallsfueller(zufall, 5000) + b")", flut)),
        ("FormVerdopplung.pdf", form_verdopplung(40)),
        ("A0Striche.pdf", a0_striche(1_200_000)),
        ("A0Striche1MB.pdf", a0_striche(2_400_000, saat=7)),
        ("Seiten5000.pdf", seiten_text(5000)),
        ("Pfade100000.pdf", pfad_operatoren(100_000)),
        ("Rolle10m6.pdf", rolle(10.6)),
    ]


if __name__ == "__main__":
    ziel = Path(sys.argv[1])
    ziel.mkdir(parents=True, exist_ok=True)
    for name, daten in alle(int(sys.argv[2]) if len(sys.argv) > 2 else 4096):
        (ziel / name).write_bytes(daten)
        print(name, len(daten))
