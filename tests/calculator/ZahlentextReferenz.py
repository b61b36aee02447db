#!/usr/bin/python3
"""Reference display texts from Python's decimal module on the exact binary value.

Each line: the value as a hex float, the decimals (-1 = general form), the text.
"""
import random
import sys
from decimal import Decimal, ROUND_HALF_UP, getcontext

getcontext().prec = 1200


def allgemein(wert):
    if wert == 0:
        return "0"
    d = Decimal(wert)
    negativ = d < 0
    d = abs(d)
    exponent = d.adjusted()
    gerundet = d.quantize(Decimal(1).scaleb(exponent - 14), rounding=ROUND_HALF_UP)
    exponent = gerundet.adjusted()
    ziffern = str(gerundet.scaleb(14 - exponent).to_integral_value()).rstrip("0") or "0"
    if -5 <= exponent <= 14:
        text = format(gerundet.normalize(), "f")
        if "." in text:
            text = text.rstrip("0").rstrip(".")
    else:
        text = ziffern[0] + ("." + ziffern[1:] if len(ziffern) > 1 else "") + "E" + str(exponent)
    return ("-" if negativ else "") + text


def fest(wert, stellen):
    d = Decimal(wert).quantize(Decimal(1).scaleb(-stellen), rounding=ROUND_HALF_UP)
    if d == 0:
        d = abs(d)
    return format(d, "f").rjust(stellen + 2)


def werte(zufall):
    feste = [0.0, -0.0, 1.0, -1.0, 0.5, 2.5, -2.5, 0.125, 0.375, 1e15, 999999999999999.0,
             999999999999999.5, 1e-5, 9.99999999999999e-6, 0.000099999999999999995, 1.5e-7,
             1.23456789012346e17, 123456789012345678.0, 2 ** 0.5, 1 / 3, 2 / 3, 1e300, -1e-300,
             5e-324, 1.7976931348623157e308, 0.1, 0.7, 1.005, 2.675, -0.004, -0.005, 0.045]
    yield from feste
    for _ in range(400):
        art = zufall.random()
        if art < 0.3:
            # Ties in binary: multiples of 1/8, 1/16 ...
            yield zufall.randint(-100000, 100000) / 2 ** zufall.randint(0, 6)
        elif art < 0.7:
            yield zufall.uniform(-1, 1) * 10 ** zufall.randint(-9, 20)
        else:
            yield float(zufall.randint(-10 ** 17, 10 ** 17)) / 10 ** zufall.randint(0, 17)


def main():
    zufall = random.Random(4711)
    with open(sys.argv[1], "w") as aus:
        for wert in werte(zufall):
            aus.write(f"{wert.hex()}\t-1\t{allgemein(wert)}\n")
            for stellen in (0, 2, 6, 10):
                if abs(wert) < 1e22:
                    aus.write(f"{wert.hex()}\t{stellen}\t{fest(wert, stellen)}\n")


main()
