#!/usr/bin/python3
"""Writes demo input workbooks as the inverters' PC software exports them.

Day yields: one SDT_YY.xls per calendar year (two title rows, then one row per
day: the date, the day's energy in kWh). Power readings: one SDM_YYMM.xls per
month that has power days, with a sheet "Summe" for the installation total
and one sheet per inverter ("WR <serial>"), each with a title row, the column
names (the power column is "Pac"), the units (W) and a reading every 5
minutes from sunrise to sunset.

The numbers follow a 4.8 kWp roof near Utrecht: the expected yield of the
month times the day's weather, drawn from a fixed seed, so the same dates give
the same output. On the power days the day yield is the energy of the curve,
so pages and charts agree. By default the data end today, with readings up to
the present minute, and start on 2 June of the year before.

Run with Debian's interpreter (it sees python3-xlwt):
  /usr/bin/python3 tools/make-demo-workbooks.py --out DIR
"""
import argparse
import datetime
import math
import os
import random

import xlwt

# Expected kWh per day for each calendar month (January first), 4.8 kWp.
EXPECTED = [3, 6, 10, 15, 19, 20, 20, 17, 12, 7, 3.5, 2]
# Sunrise and sunset (hours, local time) on the 15th of each month.
DAYLIGHT = [(8.7, 16.8), (8.0, 17.7), (7.0, 18.6), (6.9, 20.5), (5.9, 21.3), (5.3, 22.0),
            (5.6, 21.9), (6.4, 21.0), (7.3, 19.8), (8.2, 18.6), (8.2, 16.9), (8.8, 16.5)]
SERIALS = ["2100000001", "2100000002", "2100000003", "2100000004"]

DATE = xlwt.easyxf(num_format_str="DD.MM.YYYY")
DATE_TIME = xlwt.easyxf(num_format_str="DD.MM.YYYY hh:mm")
STEP_MINUTES = 5


def day_yields(start, end, rng):
    """kWh per day from start to end, both included."""
    days = {}
    d = start
    while d <= end:
        weather = min(1.35, max(0.08, rng.gauss(0.95, 0.35)))
        days[d] = round(EXPECTED[d.month - 1] * weather, 2)
        d += datetime.timedelta(days=1)
    return days


def curve(day, energy_kwh, rng, now):
    """Readings (time, W) of one day whose trapezoid energy is about energy_kwh,
    none later than now."""
    rise, set_ = DAYLIGHT[day.month - 1]
    shape = []
    t = math.ceil(rise * 60 / STEP_MINUTES) * STEP_MINUTES
    while t <= set_ * 60:
        x = (t / 60 - rise) / (set_ - rise)
        clouds = 1 - 0.35 * rng.random() if rng.random() < 0.3 else 1
        shape.append((t, max(0.0, math.sin(math.pi * x)) ** 1.3 * clouds))
        t += STEP_MINUTES
    area = sum((a[1] + b[1]) / 2 * STEP_MINUTES / 60 for a, b in zip(shape, shape[1:]))
    scale = energy_kwh * 1000 / area if area else 0
    base = datetime.datetime(day.year, day.month, day.day)
    readings = [(base + datetime.timedelta(minutes=m), round(v * scale)) for m, v in shape]
    readings = [(when, watts) for when, watts in readings if when <= now]
    if day == now.date() and len(readings) < 3:
        # Before sunrise: the night's zero readings, so a demo started then
        # still has a chart for today.
        night = range(0, now.hour * 60 + now.minute + 1, STEP_MINUTES)
        readings = [(base + datetime.timedelta(minutes=m), 0) for m in night]
    return readings


def write_day_workbooks(out, days):
    for year in sorted({d.year for d in days}):
        book = xlwt.Workbook(encoding="cp1252")
        sheet = book.add_sheet("Tagesertrag")
        sheet.write(0, 0, "Sunny Data Control - Tagesertrag %d" % year)
        sheet.write(1, 0, "Datum")
        sheet.write(1, 1, "E-Tag [kWh]")
        row = 2
        for d in sorted(d for d in days if d.year == year):
            sheet.write(row, 0, d, DATE)
            sheet.write(row, 1, days[d])
            row += 1
        book.save(os.path.join(out, "SDT_%02d.xls" % (year % 100)))


def write_power_sheet(book, name, readings):
    sheet = book.add_sheet(name)
    sheet.write(0, 0, "Sunny Data Control - " + name)
    for c, (title, unit) in enumerate([("Datum/Uhrzeit", ""), ("E-Total", "kWh"), ("Pac", "W")]):
        sheet.write(1, c, title)
        sheet.write(2, c, unit)
    total = 0.0
    for r, (when, watts) in enumerate(readings, start=3):
        total += watts * STEP_MINUTES / 60 / 1000
        sheet.write(r, 0, when, DATE_TIME)
        sheet.write(r, 1, round(total, 3))
        sheet.write(r, 2, watts)


def write_power_workbooks(out, power_days, days, inverters, rng, now):
    months = sorted({(d.year, d.month) for d in power_days})
    for year, month in months:
        per_inverter = [[] for _ in range(inverters)]
        for d in sorted(d for d in power_days if (d.year, d.month) == (year, month)):
            # The inverters share the roof unevenly.
            shares = [1.0 + 0.08 * (k - (inverters - 1) / 2) for k in range(inverters)]
            readings = curve(d, days[d], rng, now)
            for k in range(inverters):
                per_inverter[k] += [(w, round(v * shares[k] / inverters)) for w, v in readings]
            # The day yield is the energy the inverters measured.
            days[d] = round(sum(v for _, v in readings) * STEP_MINUTES / 60 / 1000, 2)
        total = [(w, sum(inv[i][1] for inv in per_inverter)) for i, (w, _) in enumerate(per_inverter[0])]
        book = xlwt.Workbook(encoding="cp1252")
        write_power_sheet(book, "Summe", total)
        for k in range(inverters):
            write_power_sheet(book, "WR " + SERIALS[k], per_inverter[k])
        book.save(os.path.join(out, "SDM_%02d%02d.xls" % (year % 100, month)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="folder to write the workbooks into")
    parser.add_argument("--start", help="first day of the day yields (default: 2 June of the year before --end)")
    parser.add_argument("--end", help="last day of the data (default: today)")
    parser.add_argument("--now", help="no reading after this local time, YYYY-MM-DDTHH:MM (default: now)")
    parser.add_argument("--power-days", type=int, default=7, help="days of 5-minute readings up to --end")
    parser.add_argument("--inverters", type=int, default=2, choices=range(1, len(SERIALS) + 1))
    parser.add_argument("--seed", type=int, default=2009)
    args = parser.parse_args()

    now = datetime.datetime.fromisoformat(args.now) if args.now else datetime.datetime.now()
    end = datetime.date.fromisoformat(args.end) if args.end else now.date()
    start = datetime.date.fromisoformat(args.start) if args.start else datetime.date(end.year - 1, 6, 2)
    rng = random.Random(args.seed)
    os.makedirs(args.out, exist_ok=True)
    days = day_yields(start, end, rng)
    power_days = [end - datetime.timedelta(days=n) for n in range(args.power_days)]
    write_power_workbooks(args.out, [d for d in power_days if d >= start], days, args.inverters, rng, now)
    write_day_workbooks(args.out, days)


main()
