#!/usr/bin/python3
# Writes the smallest hostile files the readers must refuse or bound: each
# claims more than any real drawing, picture or PDF holds. Run once; the bytes
# are kept in the repository.
import struct
import zlib
from pathlib import Path

hier = Path(__file__).resolve().parent


def dxf(name, *gruppen):
    zeilen = ["0", "SECTION", "2", "ENTITIES"]
    for code, wert in gruppen:
        zeilen += [str(code), str(wert)]
    zeilen += ["0", "ENDSEC", "0", "EOF"]
    (hier / name).write_bytes(("\n".join(zeilen) + "\n").encode())


dxf("SplineGrad.dxf", (0, "SPLINE"), (71, 1000000000), (10, 0), (20, 0), (10, 1), (20, 1))
dxf("SplineGradMax.dxf", (0, "SPLINE"), (71, 2147483647), (10, 0), (20, 0), (10, 1), (20, 1))
dxf("KreisRiesig.dxf", (0, "CIRCLE"), (10, 0), (20, 0), (40, "1e300"))
dxf("EllipseVerhaeltnis.dxf", (0, "ELLIPSE"), (10, 0), (20, 0), (11, 1), (21, 0), (40, "1e300"),
    (41, 0), (42, "6.283185"))


def tiff(name, breite, hoehe, bits):
    # Little-endian baseline TIFF, one strip of 8 bytes that is far too short.
    eintraege = [(256, 4, breite), (257, 4, hoehe), (258, 3, bits), (259, 3, 1), (262, 3, 1),
                 (273, 4, 8), (277, 3, 1), (278, 4, hoehe), (279, 4, 8)]
    ifd = struct.pack("<H", len(eintraege))
    for tag, typ, wert in eintraege:
        ifd += struct.pack("<HHI", tag, typ, 1) + (struct.pack("<HH", wert, 0) if typ == 3 else struct.pack("<I", wert))
    ifd += struct.pack("<I", 0)
    (hier / name).write_bytes(b"II*\0" + struct.pack("<I", 16) + b"\0" * 8 + ifd)


tiff("TiffBreit.tif", 0x7FFFFFFF, 1, 8)
tiff("TiffRiesig.tif", 100000, 100000, 8)
tiff("TiffEinBit.tif", 60000, 60000, 1)


def png(name, breite, hoehe):
    def stueck(art, daten):
        return struct.pack(">I", len(daten)) + art + daten + struct.pack(">I", zlib.crc32(art + daten))
    # 8-bit RGBA; the pixel data stop after a few rows of zeros.
    kopf = struct.pack(">IIBBBBB", breite, hoehe, 8, 6, 0, 0, 0)
    zeilen = zlib.compress(b"\0" * (1 + 4 * breite) * 4, 9)
    (hier / name).write_bytes(b"\x89PNG\r\n\x1a\n" + stueck(b"IHDR", kopf) + stueck(b"IDAT", zeilen) +
                              stueck(b"IEND", b""))


png("PngBombe.png", 16000, 16000)


def gif(name, breite, hoehe):
    # Two colours, one frame as large as the screen, pixel data of one code.
    schirm = struct.pack("<6sHHBBB", b"GIF89a", breite, hoehe, 0x80, 0, 0) + b"\0\0\0\xff\xff\xff"
    bild = struct.pack("<BHHHHB", 0x2C, 0, 0, breite, hoehe, 0) + b"\x02\x02\x44\x01\x00"
    (hier / name).write_bytes(schirm + bild + b"\x3b")


gif("GifRiesig.gif", 65535, 65535)


def pdf(name, objekte):
    text = b"%PDF-1.4\n"
    lagen = []
    for i, o in enumerate(objekte, 1):
        lagen.append(len(text))
        text += b"%d 0 obj\n%s\nendobj\n" % (i, o)
    xref = len(text)
    text += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objekte) + 1)
    text += b"".join(b"%010d 00000 n \n" % l for l in lagen)
    text += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objekte) + 1, xref)
    (hier / name).write_bytes(text)


seite = b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"
# The page tree's root lists itself, twice.
pdf("PdfSeitenbaumZyklus.pdf", [b"<< /Type /Catalog /Pages 2 0 R >>",
                                b"<< /Type /Pages /Kids [2 0 R 2 0 R 3 0 R] /Count 3 >>", seite])
# Not a cycle, but one subtree under two parents at every level.
pdf("PdfSeitenbaumGeteilt.pdf", [b"<< /Type /Catalog /Pages 2 0 R >>",
                                 b"<< /Type /Pages /Kids [4 0 R 4 0 R] /Count 2 >>", seite,
                                 b"<< /Type /Pages /Parent 2 0 R /Kids [3 0 R] /Count 1 >>"])
# The same cycle inside an object stream, as current writers pack a page tree.
import subprocess
subprocess.run(["qpdf", "--object-streams=generate", str(hier / "PdfSeitenbaumZyklus.pdf"),
                str(hier / "PdfSeitenbaumGepackt.pdf")])

# A page 2^31 points wide: at the smallest scale the view allowed it is 21 million pixels wide, 3 high.
inhalt = zlib.compress(b"0 0 1 rg 0 0 100 3 re f\n")
pdf("PdfSeiteRiesig.pdf", [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                           b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2147483648 300] /Contents 4 0 R >>",
                           b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(inhalt) + inhalt + b"\nendstream"])

# PDFs that cost the PDF library a gigabyte or minutes (written by ../../support/PdfFeindlich.py).
import sys
sys.path.insert(0, str(hier.parent.parent / "support"))
import PdfFeindlich
for name, daten in PdfFeindlich.kleinste():
    (hier / name).write_bytes(daten)
