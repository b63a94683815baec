#!/usr/bin/env python3
"""Speaks the CB radio's lines with espeak-ng and makes them sound like a radio.

Each line goes through a narrow band-pass (the tinny CB voice), a little clipping and hiss, and
ends in a squelch burst with a click. The results are committed under
content/resources/Sounds/CB/, so building the game needs no speech engine; run this again only
to change a line:  python3 tools/cbvoices/make_cb_voices.py
"""

import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

# (file name, voice, words per minute, pitch, text). Index order of the radio's clip arrays.
LINES = [
    ("weather_question", "en-us", 165, 45, "Breaker breaker, anybody got a weather report up ahead? Over."),
    ("weather_clear", "en-gb", 160, 35, "Copy that. Skies are clear all the way, good buddy. Over."),
    ("weather_foggy", "en-us+m3", 155, 30, "Heads up, driver. Thick fog ahead, keep your lights on. Over."),
    ("weather_rainy", "en-gb+m4", 160, 40, "Roger. It is raining cats and dogs up here. Over."),
    ("traffic_question", "en-us+m2", 180, 50, "How is the traffic out there? Over."),
    ("traffic_light", "en-us+m5", 165, 35, "Ten four. Road is wide open, hardly a car in sight. Over."),
    ("traffic_heavy", "en-gb+m3", 155, 30, "Negative, buddy. Bumper to bumper for miles. Over."),
]
CHATTER = [
    ("chatter_0", "en-us+m4", 160, 40, "Anybody out there? Long night on the highway. Over."),
    ("chatter_1", "en-gb+m2", 165, 45, "This is Night Owl rolling east with a full load. Over."),
    ("chatter_2", "en-us+m3", 160, 30, "Keep the shiny side up and the rubber side down. Over and out."),
    ("chatter_3", "en-us", 170, 50, "Coffee stop in ten miles, best pie on the road. Over."),
    ("chatter_4", "en-gb+m4", 155, 35, "Watch your speed, the bears are hiding past the bridge. Over."),
]

RATE = 22050
# The band-pass leaves nothing near the file rate's limit, so every second sample is enough.
FILE_RATE = RATE // 2
OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "resources", "Sounds", "CB")


def speak(voice, speed, pitch, text):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "line.wav")
        subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(pitch), "-w", path, text], check=True)
        with wave.open(path, "rb") as source:
            if source.getsampwidth() != 2 or source.getnchannels() != 1:
                sys.exit("espeak-ng gave an unexpected format")
            rate = source.getframerate()
            frames = source.readframes(source.getnframes())
    samples = [value / 32768.0 for value in struct.unpack("<%dh" % (len(frames) // 2), frames)]
    return resample(samples, rate, RATE)


def resample(samples, source_rate, target_rate):
    if source_rate == target_rate:
        return samples
    step = source_rate / target_rate
    count = int(len(samples) / step)
    result = []
    for i in range(count):
        position = i * step
        index = int(position)
        fraction = position - index
        after = samples[index + 1] if index + 1 < len(samples) else samples[index]
        result.append(samples[index] * (1 - fraction) + after * fraction)
    return result


def biquad(samples, kind, frequency, q):
    # Second-order sections after the usual audio-filter cookbook formulas.
    w = 2 * math.pi * frequency / RATE
    alpha = math.sin(w) / (2 * q)
    cos_w = math.cos(w)
    if kind == "low":
        b = [(1 - cos_w) / 2, 1 - cos_w, (1 - cos_w) / 2]
    else:
        b = [(1 + cos_w) / 2, -(1 + cos_w), (1 + cos_w) / 2]
    a = [1 + alpha, -2 * cos_w, 1 - alpha]
    b = [value / a[0] for value in b]
    a = [value / a[0] for value in a]
    x1 = x2 = y1 = y2 = 0.0
    result = []
    for x in samples:
        y = b[0] * x + b[1] * x1 + b[2] * x2 - a[1] * y1 - a[2] * y2
        x2, x1, y2, y1 = x1, x, y1, y
        result.append(y)
    return result


def band_pass(samples):
    for _ in range(2):
        samples = biquad(samples, "high", 400, 0.707)
        samples = biquad(samples, "low", 2600, 0.707)
    return samples


def radio(voice, noise):
    lead = [0.0] * int(0.08 * RATE)
    tail = [0.0] * int(0.05 * RATE)
    body = [math.tanh(value * 3.0) * 0.8 for value in band_pass(lead + voice + tail)]
    hiss = band_pass([noise.uniform(-1, 1) * 0.04 for _ in body])
    line = [v + h for v, h in zip(body, hiss)]
    # Squelch tail: a burst of band-passed static that dies away, opened by a sharp click.
    burst_length = int(0.18 * RATE)
    burst = band_pass([noise.uniform(-1, 1) * 0.5 * math.exp(-i / (0.05 * RATE)) for i in range(burst_length)])
    burst[0] += 0.9
    burst[1] -= 0.6
    return line + burst


def normalise(samples):
    peak = max(abs(value) for value in samples) or 1.0
    return [value * 0.89 / peak for value in samples]


def write(name, samples):
    path = os.path.join(OUT_DIR, name + ".wav")
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples[::2])
    with wave.open(path, "wb") as target:
        target.setnchannels(1)
        target.setsampwidth(2)
        target.setframerate(FILE_RATE)
        target.writeframes(data)


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    noise = random.Random(1901)
    for name, voice, speed, pitch, text in LINES + CHATTER:
        write(name, normalise(radio(speak(voice, speed, pitch, text), noise)))
        print("wrote", name)


if __name__ == "__main__":
    main()
