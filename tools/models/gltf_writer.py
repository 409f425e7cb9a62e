"""A small glTF 2.0 writer for models made of parts: node trees with flat-shaded meshes, materials and
node animations, written as a .gltf file with one .bin buffer beside it.

Coordinates are glTF's own: right-handed, +Y up, the model facing +Z.
"""

import json
import math
import struct


def quat_axis(axis, degrees):
    """Rotation about a unit axis as [x, y, z, w]."""
    half = math.radians(degrees) / 2.0
    s = math.sin(half)
    return [axis[0] * s, axis[1] * s, axis[2] * s, math.cos(half)]


def quat_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return [aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz]


def euler(x=0.0, y=0.0, z=0.0):
    """Degrees about X, then Y, then Z (applied roll, pitch, yaw like the game's own Euler angles)."""
    q = quat_axis((0, 0, 1), z)
    q = quat_mul(quat_axis((1, 0, 0), x), q)
    return quat_mul(quat_axis((0, 1, 0), y), q)


class Geometry:
    """Flat-shaded triangles: every face has its own vertices so low-poly edges stay crisp."""

    def __init__(self):
        self.positions = []
        self.normals = []
        self.indices = []

    def face(self, points):
        """A convex polygon, corners counter-clockwise seen from the front."""
        a, b, c = points[0], points[1], points[2]
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        length = math.sqrt(sum(x * x for x in n)) or 1.0
        n = [x / length for x in n]
        base = len(self.positions)
        for p in points:
            self.positions.append(list(p))
            self.normals.append(n)
        for i in range(1, len(points) - 1):
            self.indices += [base, base + i, base + i + 1]
        return self

    def frustum(self, size, top_scale=(1.0, 1.0), offset=(0.0, 0.0, 0.0), top_shift=(0.0, 0.0)):
        """A box (w, h, d) whose top face is scaled and shifted: limbs, hulls, cabins, wings."""
        w, h, d = size[0] / 2, size[1] / 2, size[2] / 2
        tw, td = w * top_scale[0], d * top_scale[1]
        ox, oy, oz = offset
        sx, sz = top_shift
        b = [(ox - w, oy - h, oz - d), (ox + w, oy - h, oz - d), (ox + w, oy - h, oz + d), (ox - w, oy - h, oz + d)]
        t = [(ox - tw + sx, oy + h, oz - td + sz), (ox + tw + sx, oy + h, oz - td + sz),
             (ox + tw + sx, oy + h, oz + td + sz), (ox - tw + sx, oy + h, oz + td + sz)]
        self.face([b[0], b[1], b[2], b[3]])  # bottom, facing down
        self.face([t[3], t[2], t[1], t[0]])  # top
        self.face([b[3], b[2], t[2], t[3]])  # +z
        self.face([b[1], b[0], t[0], t[1]])  # -z
        self.face([b[2], b[1], t[1], t[2]])  # +x
        self.face([b[0], b[3], t[3], t[0]])  # -x
        return self

    def box(self, size, offset=(0.0, 0.0, 0.0)):
        return self.frustum(size, (1.0, 1.0), offset)

    def cylinder(self, radius, length, axis="y", segments=10, offset=(0.0, 0.0, 0.0), end_scale=1.0):
        """Along an axis, centred on offset; end_scale < 1 makes a cone-like taper towards +axis."""
        def place(r, angle, along):
            a, b = r * math.cos(angle), r * math.sin(angle)
            if axis == "y":
                p = (a, along, b)
            elif axis == "x":
                p = (along, b, a)
            else:
                p = (b, a, along)
            return (p[0] + offset[0], p[1] + offset[1], p[2] + offset[2])
        lo, hi = -length / 2, length / 2
        r2 = radius * end_scale
        ring = [2 * math.pi * i / segments for i in range(segments)]
        # Corners listed by rising angle face inwards on every axis, so each face is turned around.
        flip = True
        for i in range(segments):
            a0, a1 = ring[i], ring[(i + 1) % segments]
            quad = [place(radius, a0, lo), place(radius, a1, lo), place(r2, a1, hi), place(r2, a0, hi)]
            self.face(quad if not flip else quad[::-1])
        bottom = [place(radius, a, lo) for a in ring]
        top = [place(r2, a, hi) for a in ring]
        if r2 > 1e-4:
            self.face(top if not flip else top[::-1])
        self.face(bottom[::-1] if not flip else bottom)
        return self

    def sphere(self, radius, offset=(0.0, 0.0, 0.0), segments=10, rings=6, squash=(1.0, 1.0, 1.0)):
        def point(ring, seg):
            theta = math.pi * ring / rings
            phi = 2 * math.pi * seg / segments
            return (offset[0] + radius * squash[0] * math.sin(theta) * math.cos(phi),
                    offset[1] + radius * squash[1] * math.cos(theta),
                    offset[2] + radius * squash[2] * math.sin(theta) * math.sin(phi))
        for r in range(rings):
            for s in range(segments):
                p00, p01 = point(r, s), point(r, s + 1)
                p10, p11 = point(r + 1, s), point(r + 1, s + 1)
                if r == 0:
                    self.face([p00, p11, p10])
                elif r == rings - 1:
                    self.face([p00, p01, p10])
                else:
                    self.face([p00, p01, p11, p10])
        return self


class ModelWriter:
    def __init__(self, name):
        self.name = name
        self.nodes = []
        self.roots = []
        self.meshes = []
        self.materials = []
        self.material_index = {}
        self.animations = []
        self.blob = bytearray()
        self.views = []
        self.accessors = []

    def material(self, name, colour, emission=0.0, pattern=None, metallic=0.1, roughness=0.7):
        if name in self.material_index:
            return self.material_index[name]
        m = {"name": name,
             "pbrMetallicRoughness": {"baseColorFactor": list(colour) + ([1.0] if len(colour) == 3 else []),
                                      "metallicFactor": metallic, "roughnessFactor": roughness}}
        if emission > 0:
            m["emissiveFactor"] = [min(1.0, c * emission) for c in colour[:3]]
        if pattern:
            m["extras"] = {"pattern": pattern}
        if len(colour) == 4 and colour[3] < 1.0:
            m["alphaMode"] = "BLEND"
        self.materials.append(m)
        self.material_index[name] = len(self.materials) - 1
        return self.material_index[name]

    def node(self, name, parent=None, translation=(0, 0, 0), rotation=None, scale=None, geometry=None,
             material=None):
        n = {"name": name}
        if any(abs(t) > 1e-9 for t in translation):
            n["translation"] = [float(t) for t in translation]
        if rotation:
            n["rotation"] = rotation
        if scale:
            n["scale"] = list(scale)
        if geometry is not None:
            n["mesh"] = self._mesh(name, geometry, material)
        index = len(self.nodes)
        self.nodes.append(n)
        if parent is None:
            self.roots.append(index)
        else:
            self.nodes[parent].setdefault("children", []).append(index)
        return index

    def _view(self, data, target=None):
        while len(self.blob) % 4:
            self.blob.append(0)
        view = {"buffer": 0, "byteOffset": len(self.blob), "byteLength": len(data)}
        if target:
            view["target"] = target
        self.blob += data
        self.views.append(view)
        return len(self.views) - 1

    def _accessor(self, values, kind, target=None, bounds=False):
        width = {"SCALAR": 1, "VEC3": 3, "VEC4": 4}[kind]
        flat = [float(x) for v in values for x in (v if width > 1 else [v])]
        view = self._view(struct.pack("<%df" % len(flat), *flat), target)
        a = {"bufferView": view, "componentType": 5126, "count": len(values), "type": kind}
        if bounds:
            cols = [[v[i] if width > 1 else v for v in values] for i in range(width)]
            a["min"] = [min(c) for c in cols]
            a["max"] = [max(c) for c in cols]
        self.accessors.append(a)
        return len(self.accessors) - 1

    def _mesh(self, name, g, material):
        pos = self._accessor(g.positions, "VEC3", 34962, bounds=True)
        nor = self._accessor(g.normals, "VEC3", 34962)
        big = len(g.positions) > 65535
        data = struct.pack("<%d%s" % (len(g.indices), "I" if big else "H"), *g.indices)
        view = self._view(data, 34963)
        self.accessors.append({"bufferView": view, "componentType": 5125 if big else 5123,
                               "count": len(g.indices), "type": "SCALAR"})
        prim = {"attributes": {"POSITION": pos, "NORMAL": nor}, "indices": len(self.accessors) - 1}
        if material is not None:
            prim["material"] = material
        self.meshes.append({"name": name, "primitives": [prim]})
        return len(self.meshes) - 1

    def clip(self, name, tracks):
        """tracks: list of (node, "rotation"|"translation"|"scale", [(time, value), ...])."""
        samplers, channels = [], []
        for node, path, keys in tracks:
            times = [k[0] for k in keys]
            values = [k[1] for k in keys]
            inp = self._accessor(times, "SCALAR", bounds=True)
            out = self._accessor(values, "VEC4" if path == "rotation" else "VEC3")
            samplers.append({"input": inp, "output": out, "interpolation": "LINEAR"})
            channels.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})
        self.animations.append({"name": name, "samplers": samplers, "channels": channels})

    def write(self, folder):
        import os
        bin_name = self.name + ".bin"
        doc = {"asset": {"version": "2.0", "generator": "Mechshift model generator"},
               "scene": 0, "scenes": [{"name": self.name, "nodes": self.roots}],
               "nodes": self.nodes, "meshes": self.meshes, "materials": self.materials,
               "accessors": self.accessors, "bufferViews": self.views,
               "buffers": [{"uri": bin_name, "byteLength": len(self.blob)}]}
        if self.animations:
            doc["animations"] = self.animations
        with open(os.path.join(folder, self.name + ".gltf"), "w") as f:
            json.dump(doc, f, indent=1, sort_keys=True)
            f.write("\n")
        with open(os.path.join(folder, bin_name), "wb") as f:
            f.write(bytes(self.blob))
