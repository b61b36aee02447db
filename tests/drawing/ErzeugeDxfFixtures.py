#!/usr/bin/python3
"""Writes small DXF drawings with ezdxf and, for each, what ezdxf itself makes
of them (virtual entities, curve points, bounding boxes) as faelle.json.
Called at build time: ErzeugeDxfFixtures.py <output folder>."""
import json
import math
import os
import sys

import ezdxf
from ezdxf.math import Vec3

ziel = sys.argv[1]
os.makedirs(ziel, exist_ok=True)
faelle = []


def xy(p):
    return [p[0], p[1]]


def primitiv(e):
    """A LINE, CIRCLE, ARC or POINT in world coordinates, as the tests compare it."""
    t = e.dxftype()
    if t == "POINT":
        return {"typ": "POINT", "punkte": [xy(e.dxf.location)]}
    if t == "LINE":
        return {"typ": "LINE", "punkte": [xy(e.dxf.start), xy(e.dxf.end)]}
    mitte = e.ocs().to_wcs(e.dxf.center)
    if t == "CIRCLE":
        return {"typ": "CIRCLE", "mitte": xy(mitte), "r": e.dxf.radius}
    if t == "ARC":
        return {"typ": "ARC", "mitte": xy(mitte), "r": e.dxf.radius,
                "punkte": [xy(p) for p in e.vertices(e.angles(7))]}
    raise ValueError(t)


def box(entities):
    lo, hi = [math.inf, math.inf], [-math.inf, -math.inf]
    for e in entities:
        if e.dxftype() == "LINE":
            pts = [e.dxf.start, e.dxf.end]
        elif e.dxftype() == "CIRCLE":
            c, r = e.dxf.center, e.dxf.radius
            pts = [c - Vec3(r, r), c + Vec3(r, r)]
        else:
            b = e.construction_tool().bounding_box
            pts = [b.extmin, b.extmax]
        for p in pts:
            lo = [min(lo[0], p[0]), min(lo[1], p[1])]
            hi = [max(hi[0], p[0]), max(hi[1], p[1])]
    return {"min": lo, "max": hi}


def speichere(doc, name, **fall):
    doc.saveas(os.path.join(ziel, name))
    fall["datei"] = name
    faelle.append(fall)


def teil_block(doc, name="TEIL", basis=(5, 3)):
    b = doc.blocks.new(name, base_point=basis)
    b.add_line((5, 3), (15, 3))
    b.add_circle((10, 8), 2)
    b.add_arc((10, 3), 4, 30, 120)
    return b


# Block references: scale (2, 2, 1) with rotation and base point, mirrored, extrusion -1.
for name, attribute in [
    ("insert_skaliert.dxf", {"xscale": 2, "yscale": 2, "zscale": 1, "rotation": 30}),
    ("insert_gespiegelt.dxf", {"xscale": -1, "rotation": 15}),
    ("insert_extrusion.dxf", {"extrusion": (0, 0, -1), "rotation": 20}),
]:
    doc = ezdxf.new("R2000")
    teil_block(doc)
    ref = doc.modelspace().add_blockref("TEIL", (100, 50), dxfattribs=attribute)
    speichere(doc, name, art="primitive", primitive=[primitiv(e) for e in ref.virtual_entities()])

# A block used by a block that is defined before it (expanded once the entities begin).
doc = ezdxf.new("R2000")
aussen = doc.blocks.new("AUSSEN", base_point=(0, 0))
aussen.add_blockref("INNEN", (10, 0), dxfattribs={"rotation": 90})
aussen.add_line((0, 0), (10, 0))
innen = doc.blocks.new("INNEN", base_point=(1, 1))
innen.add_line((1, 1), (4, 1))
innen.add_arc((1, 1), 2, 0, 90)
ref = doc.modelspace().add_blockref("AUSSEN", (50, 20), dxfattribs={"xscale": 2, "yscale": 2})
erwartet = []
for e in ref.virtual_entities():
    erwartet += [primitiv(v) for v in e.virtual_entities()] if e.dxftype() == "INSERT" else [primitiv(e)]
speichere(doc, "insert_verschachtelt.dxf", art="primitive", primitive=erwartet, beliebigeReihenfolge=True)

# Lightweight polyline with bulges both ways, closed with a bulge.
doc = ezdxf.new("R2000")
pl = doc.modelspace().add_lwpolyline(
    [(0, 0, 0), (20, 0, 0.5), (30, 10, -1), (30, 30, 0), (10, 25, 0.3)], format="xyb", close=True)
speichere(doc, "lwpolyline.dxf", art="primitive", primitive=[primitiv(e) for e in pl.virtual_entities()])

# Entities in the object coordinate system of the extrusion (0, 0, -1).
doc = ezdxf.new("R2000")
msp = doc.modelspace()
neg = {"extrusion": (0, 0, -1)}
entities = [
    msp.add_line((1, 2), (8, 3), dxfattribs=neg),
    msp.add_circle((5, 5), 2, dxfattribs=neg),
    msp.add_arc((20, 5), 3, 10, 100, dxfattribs=neg),
    msp.add_lwpolyline([(0, 10, 0.4), (10, 10, 0), (10, 20, 0)], format="xyb", dxfattribs=neg),
]
erwartet = []
for e in entities:
    erwartet += [primitiv(v) for v in e.virtual_entities()] if e.dxftype() == "LWPOLYLINE" else [primitiv(e)]
speichere(doc, "extrusion.dxf", art="primitive", primitive=erwartet)

# Ellipses: full, an arc over parameter 0, rotated, and in the OCS of extrusion -1.
for name, mitte, achse, verhaeltnis, t0, t1, extra in [
    ("ellipse_voll.dxf", (0, 0), (20, 0), 0.5, 0, 2 * math.pi, {}),
    ("ellipse_ueber_null.dxf", (10, 5), (15, 0), 0.4, 5.5, 1.0, {}),
    ("ellipse_gedreht.dxf", (-3, 7), (12, 9), 0.3, 0.7, 4.0, {}),
    ("ellipse_extrusion.dxf", (4, 4), (10, 0), 0.6, 0.5, 2.5, {"extrusion": (0, 0, -1)}),
]:
    doc = ezdxf.new("R2000")
    el = doc.modelspace().add_ellipse(mitte, achse, verhaeltnis, t0, t1, dxfattribs=extra)
    speichere(doc, name, art="kurve", start=xy(el.start_point), ende=xy(el.end_point),
              punkte=[xy(p) for p in el.flattening(0.0005)], toleranz=0.05)

# Splines: clamped cubic with uneven inner knots, a rational one, and a closed
# periodic one whose unclamped knots leave the curve only between knot p and knot n + 1.
for name, punkte, grad, knoten, gewichte, geschlossen in [
    ("spline_kubisch.dxf", [(0, 0), (10, 20), (25, -5), (40, 15), (55, 0), (60, 30)], 3,
     [0, 0, 0, 0, 0.2, 1.1, 3, 3, 3, 3], None, False),
    ("spline_rational.dxf", [(0, 0), (0, 20), (20, 20), (20, 0), (40, 0)], 2,
     [0, 0, 0, 1, 2, 3, 3, 3], [1, 0.7071, 2.5, 0.5, 1], False),
    ("spline_periodisch.dxf", [(0, 0), (10, 10), (20, 0), (30, 0), (30, -10), (10, -15)], 3, None, None, True),
]:
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    if geschlossen:
        sp = msp.add_spline()
        sp.set_closed([(x, y, 0) for x, y in punkte], degree=grad)
    elif gewichte:
        sp = msp.add_rational_spline(punkte, gewichte, degree=grad, knots=knoten)
    else:
        sp = msp.add_open_spline(punkte, degree=grad, knots=knoten)
    kurve = sp.construction_tool()
    knoten = list(kurve.knots())
    von, bis = knoten[grad], knoten[kurve.count]
    params = sorted({k for k in knoten if von <= k <= bis} | {von + (bis - von) * i / 37 for i in range(38)})
    speichere(doc, name, art="spline", grad=grad, knoten=knoten, gewichte=gewichte or [],
              kontrollpunkte=[xy(p) for p in kurve.control_points],
              auswertung=[[t] + xy(kurve.point(t)) for t in params],
              start=xy(kurve.point(von)), ende=xy(kurve.point(bis)),
              punkte=[xy(p) for p in kurve.flattening(0.0005, segments=16)], toleranz=0.1)

# Circles and arcs of a block inserted with unequal scales are ellipses.
for name, attribute in [
    ("insert_ungleich.dxf", {"xscale": 2, "yscale": 1, "rotation": 25}),
    ("insert_ungleich_gespiegelt.dxf", {"xscale": -1, "yscale": 3}),
]:
    doc = ezdxf.new("R2000")
    b = doc.blocks.new("KREISE", base_point=(5, 3))
    b.add_circle((10, 8), 2)
    b.add_arc((10, 3), 4, 30, 120)
    ref = doc.modelspace().add_blockref("KREISE", (100, 50), dxfattribs=attribute)
    ellipsen = []
    for e in ref.virtual_entities():
        assert e.dxftype() == "ELLIPSE"
        ellipsen.append({"mitte": xy(e.dxf.center), "achse": xy(e.dxf.major_axis), "verhaeltnis": e.dxf.ratio,
                         "start": xy(e.start_point), "ende": xy(e.end_point),
                         "voll": abs(e.dxf.end_param - e.dxf.start_param - 2 * math.pi) < 1e-9,
                         "punkte": [xy(p) for p in e.flattening(0.0005)]})
    speichere(doc, name, art="ellipsen", ellipsen=ellipsen)

# Splines given only by their fit points, as CAD programs write them: with
# estimated end tangents, and with the tangents stored in the file.
for name, stuetz, tangenten in [
    ("spline_stuetzpunkte.dxf", [(0, 0), (10, 5), (20, -3), (30, 8), (45, 2)], None),
    ("spline_stuetzpunkte_tangenten.dxf", [(0, 0), (12, 9), (25, 4), (40, 12)], [(0, 1, 0), (1, -1, 0)]),
]:
    doc = ezdxf.new("R2000")
    sp = doc.modelspace().add_spline(stuetz)
    if tangenten:
        sp.dxf.start_tangent, sp.dxf.end_tangent = tangenten
    assert len(sp.control_points) == 0 and len(sp.fit_points) == len(stuetz)
    kurve = sp.construction_tool()
    speichere(doc, name, art="stuetzpunkte", stuetz=[xy(p) for p in stuetz],
              punkte=[xy(p) for p in kurve.flattening(0.0005, segments=16)], toleranz=0.1)

# Extents of lines, circles, arcs and a polyline with bulges.
doc = ezdxf.new("R2000")
msp = doc.modelspace()
entities = [
    msp.add_line((-7, 2), (3, 11)),
    msp.add_circle((30, -4), 2.5),
    msp.add_arc((10, 3), 4, 30, 120),
    msp.add_arc((-20, 0), 5, 200, 260),
]
pl = msp.add_lwpolyline([(40, 0, 1), (50, 0, 0)], format="xyb")
speichere(doc, "extents.dxf", art="extents", **box(entities + list(pl.virtual_entities())))

# Texts in Windows-1252 and in UTF-8.
for name, version, kodierung in [("text_cp1252.dxf", "R2000", "cp1252"), ("text_utf8.dxf", "R2018", "utf8")]:
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    msp.add_text("Maß", dxfattribs={"insert": (0, 0), "height": 2.5})
    msp.add_text("%%c25 Ärger", dxfattribs={"insert": (0, 10), "height": 2.5})
    doc.saveas(os.path.join(ziel, name), encoding=kodierung)
    faelle.append({"datei": name, "art": "texte", "texte": ["Maß", "ø25 Ärger"]})

# Texts of two heights far apart: each is drawn as high as its height and stands on its insertion point.
doc = ezdxf.new("R2000")
msp = doc.modelspace()
texte = []
for text, hoehe, punkt in [("HEH", 2.5, (0, 0)), ("HEH", 10, (0, 20))]:
    t = msp.add_text(text, dxfattribs={"insert": punkt, "height": hoehe})
    texte.append({"text": t.dxf.text, "hoehe": t.dxf.height, "punkt": xy(t.dxf.insert)})
msp.add_line((-5, -5), (60, -5))
speichere(doc, "texthoehen.dxf", art="texthoehen", texte=texte)

# Drawing: one red line, and an arc through 0 degrees with ezdxf's own points on it.
doc = ezdxf.new("R2000")
doc.modelspace().add_line((0, 0), (10, 0), dxfattribs={"color": 1})
speichere(doc, "eine_linie.dxf", art="zeichnen")
doc = ezdxf.new("R2000")
bogen = doc.modelspace().add_arc((0, 0), 10, 350, 10)
speichere(doc, "bogen_350_10.dxf", art="bogenpunkte", punkte=[xy(p) for p in bogen.vertices([350, 353, 357, 0, 4, 8, 10])])
# An L that tells every turn apart: a long foot along the bottom, a short leg on the left.
doc = ezdxf.new("R2000")
doc.modelspace().add_line((0, 0), (100, 0))
doc.modelspace().add_line((0, 0), (0, 50))
speichere(doc, "winkel_l.dxf", art="winkel")

# The mix of the reader's benchmark drawing: lines, arcs, coloured circles on
# their own layer, closed polylines with bulges, rotated block references and
# points, in the order the file holds them.
doc = ezdxf.new("R2000")
for name in ("KONTUR", "BOHRUNG"):
    doc.layers.add(name, color=7)
schraube = doc.blocks.new("SCHRAUBE")
schraube.add_circle((0, 0), 3)
schraube.add_line((-4, 0), (4, 0))
msp = doc.modelspace()
erwartet = []
for i in range(64):
    x, y = (i % 8) * 10.0, (i // 8) * 10.0
    art = i % 8
    if art <= 2:
        e = msp.add_line((x, y), (x + 7.5, y + 3.25), dxfattribs={"layer": "KONTUR"})
    elif art == 3:
        e = msp.add_arc((x, y), 4.5, 15, 210, dxfattribs={"layer": "KONTUR"})
    elif art == 4:
        e = msp.add_circle((x + 2, y + 2), 1.25, dxfattribs={"layer": "BOHRUNG", "color": 1})
    elif art == 5:
        e = msp.add_lwpolyline([(x + k * 1.5, y + (k % 2) * 1.5, 0.4142 if k % 3 == 1 else 0) for k in range(6)],
                               format="xyb", close=True, dxfattribs={"layer": "KONTUR"})
    elif art == 6:
        e = msp.add_blockref("SCHRAUBE", (x, y), dxfattribs={"rotation": 30})
    else:
        e = msp.add_point((x, y))
    erwartet += [primitiv(v) for v in e.virtual_entities()] if art in (5, 6) else [primitiv(e)]
speichere(doc, "gemischt.dxf", art="primitive", primitive=erwartet)

with open(os.path.join(ziel, "faelle.json"), "w", encoding="utf-8") as f:
    json.dump(faelle, f, indent=1)
