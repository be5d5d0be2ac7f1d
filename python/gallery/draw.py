#!/usr/bin/env python3
"""Draws the gallery of docs/reference.md from the package itself: for each family of
ORVSIG32 exports, a synthetic price series with the exports' answers drawn on it.

usage: draw.py --code=CODE [--out=DIR]   (DIR: docs/gallery of the source tree)

CODE is the build's ORVSIG32 caller code. The series is a seeded random walk, so the
pictures change only when the exports' answers or this script do.
"""
import argparse
import pathlib

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

from orv import sig  # noqa: E402

DAYS = 120


def prices():
    """Close, high, low and a 10-day mean of a seeded random walk, float32 as a host holds them."""
    rng = np.random.default_rng(20261222)
    close = 100 * np.exp(np.cumsum(rng.normal(0, 0.012, DAYS)))
    spread = np.abs(rng.normal(0, 0.8, DAYS)) + 0.3
    high, low = close + spread, close - spread * rng.uniform(0.5, 1.5, DAYS)
    mean = np.convolve(np.pad(close, (9, 0), mode="edge"), np.ones(10) / 10, mode="valid")
    return [a.astype(np.float32) for a in (close, high, low, mean)]


def bands(code, out):
    close, _, _, mean = prices()
    percent = np.float32(2)
    answer = sig.SIG101(close, mean, percent, code)
    fraction = np.float64(percent) * 0.01
    days = np.arange(DAYS)
    fig, (top, bottom) = plt.subplots(2, 1, figsize=(8, 4.5), sharex=True,
                                      gridspec_kw={"height_ratios": [3, 1]})
    top.fill_between(days, (1 - fraction) * mean, (fraction + 1) * mean, color="tab:blue",
                     alpha=0.2, label="band: 10-day mean ± 2 %")
    top.plot(days, mean, color="tab:blue", lw=1, label="p2: 10-day mean")
    top.plot(days, close, color="black", lw=1.2, label="p1: close")
    inside = answer == 1
    top.scatter(days[inside], close[inside], s=10, color="tab:green", zorder=3, label="+1")
    top.scatter(days[~inside], close[~inside], s=10, color="tab:red", zorder=3, label="−1")
    top.set_title("SIG101(close, mean, 2, code): +1 inside the band, −1 outside")
    top.legend(loc="upper left", fontsize=8, ncol=2)
    bottom.step(days, answer, where="mid", color="black", lw=1)
    bottom.set_yticks([-1, 1])
    bottom.set_xlabel("day")
    return save(fig, out / "bands.png")


def levels(code, out):
    close, high, low, _ = (a[-40:] for a in prices())  # the last 40 days, to tell the lines apart
    entry = sig.BENTRY(high, low, np.float32(0), np.float32(60), code)
    short_entry = sig.SENTRY(low, high, np.float32(1e9), np.float32(60), code)
    stop = sig.BS105(close, high - low, np.float32(1.5), low, code)
    short_stop = sig.SS105(close, high - low, np.float32(1.5), high, code)
    days = np.arange(DAYS - 40, DAYS)
    fig, ax = plt.subplots(figsize=(8, 4.5))
    ax.fill_between(days, low, high, color="grey", alpha=0.25, label="low to high")
    ax.plot(days, close, color="black", lw=1.2, label="close")
    ax.plot(days, entry, color="tab:green", lw=1, label="BENTRY: 60 % from low to high")
    ax.plot(days, short_entry, color="tab:olive", lw=1, ls="--",
            label="SENTRY: 60 % from high to low")
    ax.plot(days, stop, color="tab:red", lw=1, label="BS105: close − 1.5 × range, or low")
    ax.plot(days, short_stop, color="tab:purple", lw=1, ls="--",
            label="SS105: close + 1.5 × range, or high")
    ax.set_title("Entry and stop levels, the last 40 days")
    ax.set_xlabel("day")
    ax.legend(loc="upper left", fontsize=8, ncol=2)
    return save(fig, out / "levels.png")


def measures(code, out):
    close, high, low, mean = prices()
    spread = sig.DIFF(close, mean, code)
    rated = sig.ORVRATED(high, low, close, code)
    days = np.arange(DAYS)
    fig, (top, bottom) = plt.subplots(2, 1, figsize=(8, 4.5), sharex=True)
    top.bar(days, spread, color=np.where(spread >= 0, "tab:green", "tab:red"), width=0.8)
    top.axhline(0, color="black", lw=0.6)
    top.set_title("DIFF(close, mean, code): the spread of the close over its 10-day mean")
    bottom.plot(days, rated, color="tab:blue", lw=1)
    bottom.set_ylim(-5, 105)
    bottom.set_title("ORVRATED(high, low, close, code): the close's place from low (0) to high (100)")
    bottom.set_xlabel("day")
    return save(fig, out / "measures.png")


def save(fig, path):
    fig.tight_layout()
    # No software version in the file: the same picture gives the same bytes.
    fig.savefig(path, dpi=80, metadata={"Software": None})
    plt.close(fig)
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--code", type=float, required=True, help="the ORVSIG32 caller code")
    parser.add_argument("--out", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parents[2] / "docs" / "gallery")
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)
    code = np.float32(args.code)
    if not sig.accepts(code):
        parser.error("that is not this build's ORVSIG32 caller code")
    for draw in (bands, levels, measures):
        print(draw(code, args.out))


if __name__ == "__main__":
    main()
