#!/usr/bin/env python3
"""Makes the game's default models: low-poly robots, vehicles, a winged creature, people, wrecks and
street furniture, built from simple parts, with node animations. Writes glTF 2.0 files (.gltf + .bin)
into the folder given (content/models by default):

    python3 tools/models/generate.py [content/models]

The output is deterministic, so regenerating an unchanged script changes no committed file.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gltf_writer import Geometry, ModelWriter, euler  # noqa: E402

G = Geometry


def loop(node, path, period, values):
    """Evenly spaced keys over one period that end where they start."""
    n = len(values)
    keys = [(period * i / n, v) for i, v in enumerate(values)]
    keys.append((period, values[0]))
    return (node, path, keys)


def swing(node, axis, period, degrees, phase=0.0, bias=0.0):
    """A limb swinging back and forth about one axis."""
    import math
    values = []
    for i in range(8):
        a = bias + degrees * math.sin(2 * math.pi * (i / 8.0 + phase))
        values.append(euler(**{axis: a}))
    return loop(node, "rotation", period, values)


def hold(node, path, value, length=1.0):
    return (node, path, [(0.0, value), (length, value)])


def ramp(node, path, keys):
    return (node, path, keys)


# ---------------------------------------------------------------------------------------------- humanoids

def humanoid(name, paint, trim, glow, scale=1.0, bulky=1.0, thrusters=True, robot=True):
    m = ModelWriter(name)
    body = m.material("Paint", paint, metallic=0.6, roughness=0.4)
    dark = m.material("Trim", trim, metallic=0.5, roughness=0.6)
    light = m.material("Glow", glow, emission=1.0)
    s, b = scale, bulky
    root = m.node("Root")
    hips = m.node("Hips", root, (0, 0.98 * s, 0), geometry=G().box((0.36 * s * b, 0.18 * s, 0.22 * s)), material=dark)
    torso = m.node("Torso", hips, (0, 0.1 * s, 0),
                   geometry=G().frustum((0.42 * s * b, 0.36 * s, 0.26 * s), (1.25, 1.1), (0, 0.18 * s, 0)),
                   material=body)
    chest = m.node("Chest", torso, (0, 0.36 * s, 0),
                   geometry=G().frustum((0.62 * s * b, 0.2 * s, 0.32 * s), (0.9, 0.9), (0, 0.1 * s, 0))
                   .box((0.22 * s, 0.1 * s, 0.04 * s), (0, 0.08 * s, 0.17 * s)),
                   material=body)
    m.node("ChestLight", chest, (0, 0.08 * s, 0.19 * s), geometry=G().box((0.12 * s, 0.05 * s, 0.02 * s)),
           material=light)
    if thrusters:
        pack = m.node("Backpack", chest, (0, 0.0, -0.2 * s),
                      geometry=G().box((0.36 * s, 0.34 * s, 0.12 * s)), material=body)
        for side, x in (("L", 0.11), ("R", -0.11)):
            m.node("Thruster" + side, pack, (x * s, -0.2 * s, -0.02 * s),
                   geometry=G().cylinder(0.05 * s, 0.08 * s, "y", 8), material=light)
    neck = m.node("Neck", chest, (0, 0.22 * s, 0))
    head = m.node("Head", neck, (0, 0.0, 0),
                  geometry=G().frustum((0.26 * s, 0.24 * s, 0.26 * s), (0.85, 0.85), (0, 0.13 * s, 0)) if robot
                  else G().sphere(0.13 * s, (0, 0.14 * s, 0), 8, 6),
                  material=body if robot else dark)
    if robot:
        m.node("Visor", head, (0, 0.15 * s, 0.125 * s), geometry=G().box((0.2 * s, 0.06 * s, 0.03 * s)),
               material=light)
        m.node("Antenna", head, (0.08 * s, 0.3 * s, 0), geometry=G().cylinder(0.012 * s, 0.14 * s, "y", 5),
               material=dark)
    arms = {}
    for side, x in (("L", 1), ("R", -1)):
        shoulder = m.node("Shoulder" + side, chest, (x * 0.38 * s * b, 0.12 * s, 0),
                          geometry=G().sphere(0.11 * s * b, (0, 0, 0), 8, 5), material=body if robot else dark)
        upper = m.node("UpperArm" + side, shoulder, (0, -0.02 * s, 0),
                       geometry=G().frustum((0.13 * s * b, 0.32 * s, 0.13 * s * b), (1.15, 1.15), (0, -0.16 * s, 0)),
                       material=dark if robot else body)
        fore = m.node("Forearm" + side, upper, (0, -0.32 * s, 0),
                      geometry=G().frustum((0.15 * s * b, 0.3 * s, 0.15 * s * b), (1.1, 1.1), (0, -0.15 * s, 0)),
                      material=body)
        m.node("Hand" + side, fore, (0, -0.32 * s, 0), geometry=G().box((0.1 * s, 0.1 * s, 0.1 * s)), material=dark)
        thigh = m.node("Thigh" + side, hips, (x * 0.12 * s * b, -0.04 * s, 0),
                       geometry=G().frustum((0.17 * s * b, 0.44 * s, 0.19 * s), (1.2, 1.1), (0, -0.22 * s, 0)),
                       material=body)
        shin = m.node("Shin" + side, thigh, (0, -0.44 * s, 0),
                      geometry=G().frustum((0.15 * s * b, 0.44 * s, 0.16 * s), (1.15, 1.15), (0, -0.22 * s, 0.01 * s)),
                      material=dark if robot else body)
        m.node("Foot" + side, shin, (0, -0.44 * s, 0),
               geometry=G().frustum((0.16 * s * b, 0.08 * s, 0.28 * s), (0.9, 0.8), (0, -0.04 * s, 0.05 * s)),
               material=dark)
        arms[side] = (shoulder, upper, fore, thigh, shin)
    sL, uL, fL, tL, kL = arms["L"]
    sR, uR, fR, tR, kR = arms["R"]

    def gait(period, leg, knee, arm, lean, bob):
        tracks = [swing(tL, "x", period, leg), swing(tR, "x", period, leg, 0.5),
                  swing(kL, "x", period, knee / 2, 0.25, knee / 2), swing(kR, "x", period, knee / 2, 0.75, knee / 2),
                  swing(uL, "x", period, arm, 0.5), swing(uR, "x", period, arm),
                  hold(fL, "rotation", euler(x=-25), period), hold(fR, "rotation", euler(x=-25), period),
                  hold(torso, "rotation", euler(x=lean), period),
                  loop(hips, "translation", period / 2, [(0, 0.98 * s, 0), (0, (0.98 + bob) * s, 0)])]
        return tracks

    m.clip("idle", [loop(hips, "translation", 2.0, [(0, 0.98 * s, 0), (0, 0.965 * s, 0)]),
                    swing(uL, "z", 2.0, 2, 0, 6), swing(uR, "z", 2.0, 2, 0, -6),
                    swing(neck, "y", 4.0, 8)])
    m.clip("walk", gait(1.0, 25, 30, 20, 4, 0.02))
    m.clip("run", gait(0.7, 42, 70, 38, 12, 0.05))
    m.clip("sprint", gait(0.5, 58, 95, 55, 22, 0.06))
    m.clip("jump", [ramp(tL, "rotation", [(0, euler(x=0)), (0.25, euler(x=-50))]),
                    ramp(tR, "rotation", [(0, euler(x=0)), (0.25, euler(x=-30))]),
                    ramp(kL, "rotation", [(0, euler(x=0)), (0.25, euler(x=80))]),
                    ramp(kR, "rotation", [(0, euler(x=0)), (0.25, euler(x=60))]),
                    ramp(uL, "rotation", [(0, euler(x=0)), (0.25, euler(x=-150, z=10))]),
                    ramp(uR, "rotation", [(0, euler(x=0)), (0.25, euler(x=-150, z=-10))])])
    m.clip("hover", [swing(tL, "x", 1.2, 6, 0, 15), swing(tR, "x", 1.2, 6, 0.3, 10),
                     hold(kL, "rotation", euler(x=25), 1.2), hold(kR, "rotation", euler(x=35), 1.2),
                     swing(uL, "z", 1.2, 5, 0, 35), swing(uR, "z", 1.2, 5, 0, -35),
                     hold(torso, "rotation", euler(x=8), 1.2),
                     loop(hips, "translation", 1.2, [(0, 0.98 * s, 0), (0, 1.03 * s, 0)])])
    m.clip("aim", [hold(uR, "rotation", euler(x=-90), 1.0), hold(fR, "rotation", euler(x=0), 1.0),
                   hold(uL, "rotation", euler(x=-70, z=-25), 1.0), hold(fL, "rotation", euler(x=-30), 1.0),
                   hold(torso, "rotation", euler(y=-10), 1.0)])
    m.clip("attack", [ramp(uR, "rotation", [(0, euler(x=-40)), (0.12, euler(x=-100)), (0.35, euler(x=-90)),
                                            (0.5, euler(x=-20))]),
                      ramp(fR, "rotation", [(0, euler(x=-90)), (0.12, euler(x=0)), (0.5, euler(x=-40))]),
                      ramp(torso, "rotation", [(0, euler(y=20)), (0.12, euler(y=-25)), (0.5, euler(y=0))])])
    m.clip("hurt", [ramp(torso, "rotation", [(0, euler(x=0)), (0.1, euler(x=-22)), (0.4, euler(x=0))]),
                    ramp(neck, "rotation", [(0, euler(x=0)), (0.1, euler(x=-25)), (0.4, euler(x=0))]),
                    ramp(uL, "rotation", [(0, euler(x=0)), (0.1, euler(x=-40, z=30)), (0.4, euler(x=0))]),
                    ramp(uR, "rotation", [(0, euler(x=0)), (0.1, euler(x=-40, z=-30)), (0.4, euler(x=0))])])
    m.clip("death", [ramp(root, "rotation", [(0, euler(x=0)), (0.5, euler(x=-30)), (1.0, euler(x=-88))]),
                     ramp(root, "translation", [(0, (0, 0, 0)), (1.0, (0, 0.12 * s, -0.3 * s))]),
                     ramp(kL, "rotation", [(0, euler(x=0)), (0.5, euler(x=70)), (1.0, euler(x=10))]),
                     ramp(kR, "rotation", [(0, euler(x=0)), (0.5, euler(x=50)), (1.0, euler(x=20))]),
                     ramp(uL, "rotation", [(0, euler(x=0)), (1.0, euler(z=70))]),
                     ramp(uR, "rotation", [(0, euler(x=0)), (1.0, euler(z=-70))])])
    return m


# ---------------------------------------------------------------------------------------------- flyers

def jet(name, paint, trim, glow):
    m = ModelWriter(name)
    body = m.material("Paint", paint, metallic=0.7, roughness=0.35)
    dark = m.material("Trim", trim, metallic=0.5, roughness=0.5)
    glass = m.material("Glass", (0.25, 0.55, 0.8), emission=0.25, metallic=0.9, roughness=0.1)
    light = m.material("Glow", glow, emission=1.0)
    root = m.node("Root")
    hull = m.node("Fuselage", root, (0, 0, 0),
                  geometry=G().frustum((0.9, 0.7, 4.2), (0.8, 1.0), (0, 0, -0.2)), material=body)
    m.node("Nose", hull, (0, -0.05, 2.6), rotation=euler(x=90),
           geometry=G().cylinder(0.38, 1.6, "y", 8, end_scale=0.08), material=body)
    m.node("Cockpit", hull, (0, 0.42, 1.0), geometry=G().sphere(0.36, (0, 0, 0), 8, 5, (0.9, 0.6, 2.0)),
           material=glass)
    for side, x in (("L", 1), ("R", -1)):
        m.node("Wing" + side, hull, (x * 1.55, -0.1, -0.5),
               geometry=G().frustum((2.4, 0.12, 1.9), (1.0, 0.4), (0, 0, 0), (0.0, -0.5)).box((0.08, 0.25, 0.9), (x * 1.15, 0.1, -0.5)),
               material=body)
        m.node("Stripe" + side, hull, (x * 1.8, -0.02, -0.6), geometry=G().box((0.9, 0.03, 0.35)), material=dark)
        m.node("Stabiliser" + side, hull, (x * 0.8, 0.05, -2.1),
               geometry=G().frustum((1.0, 0.08, 0.8), (1.0, 0.5), (0, 0, 0), (0, -0.2)), material=body)
        m.node("Intake" + side, hull, (x * 0.55, -0.1, 0.6), geometry=G().box((0.3, 0.4, 1.2)), material=dark)
        m.node("Engine" + side, hull, (x * 0.25, 0, -2.35), rotation=euler(x=90),
               geometry=G().cylinder(0.22, 0.5, "y", 10), material=dark)
        m.node("EngineGlow" + side, hull, (x * 0.25, 0, -2.62), rotation=euler(x=90),
               geometry=G().cylinder(0.17, 0.06, "y", 10), material=light)
    fin = m.node("TailFin", hull, (0, 0.75, -1.8),
                 geometry=G().frustum((0.1, 1.2, 1.3), (1.0, 0.45), (0, 0, 0), (0, -0.35)), material=body)
    m.node("FinTip", fin, (0, 0.55, -0.4), geometry=G().box((0.12, 0.1, 0.4)), material=dark)
    glows = [i for i, n in enumerate(m.nodes) if n["name"].startswith("EngineGlow")]
    m.clip("fly", [loop(g, "scale", 0.3, [(1, 1, 1), (1.15, 1.15, 1.15)]) for g in glows] +
           [loop(root, "rotation", 3.0, [euler(z=0), euler(z=4), euler(z=0), euler(z=-4)])])
    return m


def creature(name, paint, belly, glow):
    m = ModelWriter(name)
    body = m.material("Paint", paint, roughness=0.8)
    under = m.material("Belly", belly, roughness=0.9)
    membrane = m.material("Membrane", [c * 0.75 for c in paint[:3]], roughness=0.9)
    eyes = m.material("Glow", glow, emission=1.0)
    horn = m.material("Horn", (0.92, 0.88, 0.75), roughness=0.5)
    root = m.node("Root")
    torso = m.node("Body", root, (0, 0, 0), geometry=G().sphere(0.7, (0, 0, 0), 10, 6, (0.9, 0.75, 1.6)),
                   material=body)
    m.node("Belly", torso, (0, -0.25, 0.1), geometry=G().sphere(0.55, (0, 0, 0), 8, 5, (0.8, 0.5, 1.4)), material=under)
    neck = m.node("Neck", torso, (0, 0.35, 1.0), rotation=euler(x=-30),
                  geometry=G().frustum((0.42, 0.42, 0.9), (0.75, 0.75), (0, 0, 0.4)), material=body)
    head = m.node("Head", neck, (0, 0.05, 0.95), rotation=euler(x=30),
                  geometry=G().frustum((0.5, 0.38, 0.7), (0.7, 0.6), (0, 0, 0.2)), material=body)
    m.node("Jaw", head, (0, -0.16, 0.25), geometry=G().frustum((0.4, 0.12, 0.55), (0.8, 0.8), (0, 0, 0.15)),
           material=under)
    for side, x in (("L", 1), ("R", -1)):
        m.node("Eye" + side, head, (x * 0.17, 0.08, 0.42), geometry=G().box((0.06, 0.06, 0.06)), material=eyes)
        m.node("Horn" + side, head, (x * 0.14, 0.2, -0.05), rotation=euler(x=-50),
               geometry=G().cylinder(0.06, 0.4, "y", 6, (0, 0.2, 0), end_scale=0.1), material=horn)
    wings = []
    for side, x in (("L", 1), ("R", -1)):
        w = m.node("Wing" + side, torso, (x * 0.45, 0.35, 0.3),
                   geometry=G().box((1.6, 0.08, 0.2), (x * 0.8, 0, 0))
                   .frustum((1.5, 0.04, 1.4), (1.0, 0.35), (x * 0.8, 0, -0.6), (x * 0.2, 0.4)),
                   material=membrane)
        tip = m.node("WingTip" + side, w, (x * 1.6, 0, 0),
                     geometry=G().box((1.3, 0.06, 0.14), (x * 0.65, 0, 0))
                     .frustum((1.2, 0.03, 1.0), (0.2, 0.3), (x * 0.6, 0, -0.45), (x * 0.3, 0.3)),
                     material=membrane)
        wings.append((w, tip, x))
        m.node("Leg" + side, torso, (x * 0.35, -0.45, -0.3), rotation=euler(x=40),
               geometry=G().frustum((0.2, 0.5, 0.22), (0.7, 0.7), (0, -0.25, 0)), material=body)
    tail = torso
    tails = []
    for i in range(4):
        size = 0.36 * (0.78 ** i)
        tail = m.node("Tail%d" % (i + 1), tail, (0, 0, -0.95 if i == 0 else -0.7),
                      geometry=G().frustum((size, size, 0.75), (0.75, 0.75), (0, 0, -0.35)), material=body)
        tails.append(tail)
    m.node("TailTip", tail, (0, 0, -0.7), geometry=G().frustum((0.5, 0.05, 0.4), (0.1, 0.1), (0, 0, -0.1)),
           material=horn)

    def flap(period, degrees):
        tracks = []
        for w, tip, x in wings:
            tracks.append(swing(w, "z", period, degrees * x, 0.0, 5 * x))
            tracks.append(swing(tip, "z", period, degrees * 0.6 * x, 0.1, 5 * x))
        for i, t in enumerate(tails):
            tracks.append(swing(t, "y", period * 2, 10, i * 0.12))
        tracks.append(loop(torso, "translation", period, [(0, 0.1, 0), (0, -0.1, 0)]))
        return tracks

    m.clip("fly", flap(0.9, 35))
    m.clip("glide", flap(2.4, 8))
    m.clip("hit", [ramp(neck, "rotation", [(0, euler(x=-30)), (0.12, euler(x=-60)), (0.4, euler(x=-30))])] +
           flap(0.4, 50)[:4])
    m.clip("die", [ramp(root, "rotation", [(0, euler(z=0)), (1.0, euler(z=160))])] +
           [hold(w, "rotation", euler(z=60 * x), 1.0) for w, tip, x in wings])
    return m


# ---------------------------------------------------------------------------------------------- vehicles

def car(name, paint, wreck=False):
    m = ModelWriter(name)
    soot = wreck
    body = m.material("Paint", (0.12, 0.11, 0.1) if soot else paint, metallic=0.6, roughness=0.4 if not soot else 1.0)
    glass = m.material("Glass", (0.12, 0.12, 0.12) if soot else (0.2, 0.35, 0.45), metallic=0.9, roughness=0.1)
    tyre = m.material("Tyre", (0.08, 0.08, 0.08), roughness=1.0)
    rim = m.material("Rim", (0.3, 0.3, 0.3) if soot else (0.75, 0.75, 0.78), metallic=0.8)
    lamp = m.material("Glow" if not soot else "DeadLamp", (1.0, 0.95, 0.7) if not soot else (0.2, 0.2, 0.2),
                      emission=0.0 if soot else 1.0)
    tail = m.material("TailLight", (0.8, 0.05, 0.05), emission=0.0 if soot else 0.8)
    root = m.node("Root", rotation=euler(z=6, x=-3) if wreck else None)
    drop = -0.15 if wreck else 0.0
    chassis = m.node("Body", root, (0, 0.55 + drop, 0),
                     geometry=G().frustum((1.8, 0.55, 4.1), (0.98, 0.98), (0, 0, 0)), material=body)
    m.node("Cabin", chassis, (0, 0.5, -0.25), geometry=G().frustum((1.6, 0.5, 2.0), (0.82, 0.7), (0, 0, 0)),
           material=glass)
    m.node("Roof", chassis, (0, 0.77, -0.3), geometry=G().box((1.32, 0.06, 1.35)), material=body)
    for side, x in (("L", 1), ("R", -1)):
        m.node("Headlight" + side, chassis, (x * 0.6, 0.05, 2.05), geometry=G().box((0.35, 0.14, 0.04)),
               material=lamp)
        m.node("TailLight" + side, chassis, (x * 0.65, 0.08, -2.05), geometry=G().box((0.3, 0.12, 0.04)),
               material=tail)
    wheels = []
    for label, x, z in (("FL", 0.85, 1.3), ("FR", -0.85, 1.3), ("RL", 0.85, -1.3), ("RR", -0.85, -1.3)):
        if wreck and label == "FR":
            continue
        w = m.node("Wheel" + label, root, (x, 0.36 + (drop if wreck else 0), z),
                   geometry=G().cylinder(0.36, 0.28, "x", 10), material=tyre)
        m.node("Rim" + label, w, (0.0, 0, 0), geometry=G().cylinder(0.2, 0.3, "x", 6), material=rim)
        wheels.append(w)
    if not wreck:
        m.clip("drive", [loop(w, "rotation", 0.6, [euler(x=0), euler(x=120), euler(x=240)]) for w in wheels])
    return m


def tank(name, paint, wreck=False):
    m = ModelWriter(name)
    soot = wreck
    body = m.material("Paint", (0.1, 0.1, 0.09) if soot else paint, metallic=0.4, roughness=0.8)
    dark = m.material("Tracks", (0.07, 0.07, 0.07), roughness=1.0)
    metal = m.material("Metal", (0.15, 0.15, 0.14) if soot else (0.32, 0.34, 0.3), metallic=0.7)
    root = m.node("Root", rotation=euler(z=-5, x=4) if wreck else None)
    hull = m.node("Hull", root, (0, 0.75, 0),
                  geometry=G().frustum((2.7, 0.6, 5.0), (0.85, 0.8), (0, 0, 0)).box((2.8, 0.12, 4.4), (0, -0.05, 0)),
                  material=body)
    wheels = []
    for side, x in (("L", 1), ("R", -1)):
        m.node("Track" + side, root, (x * 1.25, 0.45, 0),
               geometry=G().frustum((0.6, 0.7, 5.2), (1.0, 0.92), (0, 0, 0)), material=dark)
        for i in range(5):
            wheels.append(m.node("Roller%s%d" % (side, i), root, (x * 1.25, 0.35, -1.9 + 0.95 * i),
                                 geometry=G().cylinder(0.28, 0.66, "x", 8), material=metal))
    turret = m.node("Turret", hull, (0, 0.5, -0.3),
                    geometry=G().frustum((1.8, 0.55, 2.2), (0.75, 0.7), (0, 0, 0)), material=body)
    m.node("Hatch", turret, (0.35, 0.32, -0.3), geometry=G().cylinder(0.28, 0.1, "y", 8), material=metal)
    barrel = m.node("Barrel", turret, (0, 0.05, 1.1), rotation=euler(x=-8 if wreck else 0))
    m.node("BarrelTube", barrel, (0, 0, 1.3), geometry=G().cylinder(0.12, 2.6, "z", 8), material=metal)
    m.node("MuzzleBrake", barrel, (0, 0, 2.6), geometry=G().cylinder(0.18, 0.3, "z", 8), material=metal)
    m.node("Muzzle", barrel, (0, 0, 2.8))
    if not wreck:
        m.clip("drive", [loop(w, "rotation", 0.8, [euler(x=0), euler(x=120), euler(x=240)]) for w in wheels])
    return m


def animal(name, fur, dark, eyes):
    """A robot hound on four legs."""
    m = ModelWriter(name)
    body = m.material("Paint", fur, metallic=0.5, roughness=0.5)
    trim = m.material("Trim", dark, metallic=0.4)
    glow = m.material("Glow", eyes, emission=1.0)
    root = m.node("Root")
    torso = m.node("Body", root, (0, 0.75, 0), geometry=G().frustum((0.55, 0.45, 1.3), (0.85, 0.9), (0, 0, 0)),
                   material=body)
    neck = m.node("Neck", torso, (0, 0.2, 0.6), rotation=euler(x=-35),
                  geometry=G().box((0.25, 0.25, 0.45), (0, 0, 0.2)), material=trim)
    head = m.node("Head", neck, (0, 0.05, 0.45), rotation=euler(x=35),
                  geometry=G().frustum((0.34, 0.3, 0.5), (0.8, 0.7), (0, 0, 0.15)), material=body)
    for side, x in (("L", 1), ("R", -1)):
        m.node("Eye" + side, head, (x * 0.1, 0.06, 0.4), geometry=G().box((0.06, 0.05, 0.04)), material=glow)
        m.node("Ear" + side, head, (x * 0.12, 0.2, 0.0), geometry=G().frustum((0.08, 0.2, 0.08), (0.3, 0.3)),
               material=trim)
    legs = []
    for label, x, z in (("FL", 0.2, 0.48), ("FR", -0.2, 0.48), ("BL", 0.2, -0.48), ("BR", -0.2, -0.48)):
        leg = m.node("Leg" + label, torso, (x, -0.15, z),
                     geometry=G().frustum((0.13, 0.6, 0.15), (1.2, 1.2), (0, -0.3, 0)), material=trim)
        m.node("Paw" + label, leg, (0, -0.6, 0.04), geometry=G().box((0.16, 0.06, 0.22)), material=body)
        legs.append(leg)
    tail = m.node("Tail", torso, (0, 0.15, -0.65), rotation=euler(x=-40),
                  geometry=G().frustum((0.08, 0.08, 0.5), (0.5, 0.5), (0, 0, -0.25)), material=trim)

    def trot(period, degrees):
        return [swing(legs[0], "x", period, degrees), swing(legs[3], "x", period, degrees),
                swing(legs[1], "x", period, degrees, 0.5), swing(legs[2], "x", period, degrees, 0.5),
                swing(tail, "y", period, 20, 0.0),
                loop(torso, "translation", period / 2, [(0, 0.75, 0), (0, 0.79, 0)])]

    m.clip("idle", [swing(tail, "y", 1.2, 25), swing(neck, "y", 3.0, 12)])
    m.clip("walk", trot(0.8, 25))
    m.clip("run", trot(0.45, 45))
    m.clip("attack", [ramp(neck, "rotation", [(0, euler(x=-35)), (0.15, euler(x=-5)), (0.5, euler(x=-35))])])
    m.clip("hurt", [ramp(torso, "rotation", [(0, euler(z=0)), (0.1, euler(z=15)), (0.4, euler(z=0))])])
    m.clip("death", [ramp(root, "rotation", [(0, euler(z=0)), (0.8, euler(z=90))]),
                     ramp(root, "translation", [(0, (0, 0, 0)), (0.8, (0, -0.25, 0))])])
    return m


# ---------------------------------------------------------------------------------------------- town

def tree(name, leaves, height):
    m = ModelWriter(name)
    bark = m.material("Bark", (0.36, 0.25, 0.16), roughness=1.0)
    leaf = m.material("Leaves", leaves, roughness=1.0, pattern="leaves")
    root = m.node("Root")
    m.node("Trunk", root, (0, height * 0.25, 0), geometry=G().cylinder(0.16, height * 0.5, "y", 6, end_scale=0.7),
           material=bark)
    m.node("Crown", root, (0, height * 0.62, 0),
           geometry=G().sphere(height * 0.3, (0, 0, 0), 7, 5, (1.0, 1.1, 1.0))
           .sphere(height * 0.2, (height * 0.12, height * 0.18, 0.05), 6, 4), material=leaf)
    m.clip("sway", [swing(root, "z", 4.0, 1.2)])
    return m


def street_light(name):
    m = ModelWriter(name)
    metal = m.material("Metal", (0.25, 0.27, 0.3), metallic=0.8)
    lamp = m.material("Glow", (1.0, 0.9, 0.6), emission=1.0)
    root = m.node("Root")
    m.node("Pole", root, (0, 2.5, 0), geometry=G().cylinder(0.08, 5.0, "y", 6, end_scale=0.7), material=metal)
    arm = m.node("Arm", root, (0, 4.95, 0.5), geometry=G().box((0.08, 0.08, 1.1)), material=metal)
    m.node("Lamp", arm, (0, -0.1, 0.5), geometry=G().box((0.35, 0.12, 0.5)), material=metal)
    m.node("Bulb", arm, (0, -0.18, 0.5), geometry=G().box((0.28, 0.04, 0.42)), material=lamp)
    return m


def models():
    yield humanoid("Robot", (0.75, 0.78, 0.82), (0.34, 0.36, 0.42), (0.3, 0.9, 1.0))
    yield jet("Jet", (0.75, 0.78, 0.82), (0.18, 0.2, 0.24), (1.0, 0.55, 0.15))
    yield creature("Dragon", (0.75, 0.78, 0.82), (0.85, 0.75, 0.55), (1.0, 0.8, 0.1))
    yield humanoid("EnemyRobot", (0.45, 0.15, 0.15), (0.12, 0.12, 0.14), (1.0, 0.2, 0.1), scale=1.15, bulky=1.3,
                   thrusters=False)
    yield humanoid("Pedestrian", (0.25, 0.4, 0.65), (0.85, 0.68, 0.55), (0.9, 0.9, 0.9), scale=0.95, bulky=0.8,
                   thrusters=False, robot=False)
    yield animal("Animal", (0.55, 0.42, 0.3), (0.2, 0.18, 0.16), (1.0, 0.3, 0.1))
    yield jet("EnemyJet", (0.35, 0.36, 0.3), (0.6, 0.1, 0.1), (1.0, 0.3, 0.1))
    yield car("Car", (0.15, 0.3, 0.75))
    yield car("TrafficCar", (0.85, 0.75, 0.2))
    yield car("CarWreck", (0.1, 0.1, 0.1), wreck=True)
    yield tank("Tank", (0.33, 0.4, 0.22))
    yield tank("TankWreck", (0.1, 0.1, 0.1), wreck=True)
    yield tree("Tree", (0.2, 0.5, 0.2), 5.0)
    yield tree("TreeTall", (0.16, 0.42, 0.22), 7.5)
    yield street_light("StreetLight")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content",
                                                                "models")
    os.makedirs(folder, exist_ok=True)
    names = []
    for model in models():
        model.write(folder)
        names.append(model.name)
    print("wrote %d models to %s: %s" % (len(names), os.path.normpath(folder), " ".join(names)))


if __name__ == "__main__":
    main()
