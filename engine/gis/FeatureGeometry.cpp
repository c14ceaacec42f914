/*
 * Converts one feature's contours to OGR geometry. Each ring passes from vertices to a Path in
 * output axis order, then is judged closed or open. Closed rings of a contour are nested into
 * polygons with holes, open ones become lines, and rings with too few points are only noted as
 * problems. Survey points skip all this and yield a single point. Raw pointers made here pass to
 * their OGR parents through the "Directly" calls, which take ownership.
 */
#include "engine/gis/FeatureGeometry.h"

#include <QVector>

#include <cpl_error.h>

#include <algorithm>
#include <cmath>

using Gis::Ring;
using Gis::Vertex;

namespace {

struct Point
{
    double x;
    double y;
};
using Path = QVector<Point>;

// Output order: x = easting (the extract's Y), y = northing (its X).
Point outputPoint(const Vertex &v)
{
    return {v.y, v.x};
}

// The tolerance only absorbs floating-point noise: points a millimetre apart stay distinct.
bool samePoint(const Point &a, const Point &b)
{
    return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9;
}

// Shoelace formula, positive for a counter-clockwise ring. The square (0,0), (2,0), (2,2), (0,2)
// sums to 8 and gives 4. The modulo supplies the closing edge, so the path need not repeat its
// first point.
double signedArea(const Path &ring)
{
    double sum = 0;
    for (int i = 0, n = ring.size(); i < n; ++i) {
        const Point &a = ring[i];
        const Point &b = ring[(i + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2;
}

bool inside(const Point &p, const Path &ring)
{
    bool in = false;
    for (int i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Point &a = ring[i];
        const Point &b = ring[j];
        // Casts a ray towards larger x and flips at each edge crossed. The strict comparisons on
        // both ends count a shared vertex once and skip horizontal edges, so the divisor is never
        // zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

// Whether ring a lies inside ring b: most of its first vertices do (a hole
// may touch its outer ring at a vertex).
bool liesInside(const Path &a, const Path &b)
{
    int votes = 0;
    int count = 0;
    for (int i = 0; i < a.size() && count < 5; ++i, ++count)
        votes += inside(a[i], b) ? 1 : -1;
    // At most five vertices vote, and a tie or an empty ring counts as outside.
    return votes > 0;
}

Path circle(const Ring &ring)
{
    // A circle's first vertex is its centre, so the ring must have one. The path is left open, as
    // linearRing closes it.
    const Point c = outputPoint(ring.vertices.front());
    Path path;
    for (int i = 0; i < FeatureGeometry::circleSegments; ++i) {
        const double angle = 2 * M_PI * i / FeatureGeometry::circleSegments;
        path.append({c.x + ring.radius * std::cos(angle), c.y + ring.radius * std::sin(angle)});
    }
    return path;
}

OGRLinearRing *linearRing(const Path &path, bool counterClockwise)
{
    auto *ring = new OGRLinearRing;
    ring->setNumPoints(path.size() + 1, FALSE);
    // Example: a ring of area +4 wanted clockwise as a hole gives true != false, so it is read
    // backwards.
    const bool reverse = (signedArea(path) > 0) != counterClockwise;
    for (int i = 0; i < path.size(); ++i) {
        const Point &p = path[reverse ? path.size() - 1 - i : i];
        ring->setPoint(i, p.x, p.y);
    }
    ring->setPoint(path.size(), ring->getX(0), ring->getY(0));
    return ring;
}

// The closed rings of one contour as polygons: nesting decides which ring is
// outer and which a hole.
void addPolygons(const QVector<Path> &rings, OGRMultiPolygon &out, int &polygons)
{
    QVector<int> order(rings.size());
    QVector<double> areas(rings.size());
    for (int i = 0; i < rings.size(); ++i) {
        order[i] = i;
        areas[i] = std::abs(signedArea(rings[i]));
    }
    // Largest first: a ring's container then always precedes it, so its depth and polygon are
    // already set.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return areas[a] > areas[b]; });
    QVector<int> depth(rings.size(), 0);
    QVector<int> owner(rings.size(), -1); // the polygon a hole belongs to
    QVector<OGRPolygon *> made(rings.size(), nullptr);
    for (int k = 0; k < order.size(); ++k) {
        const int r = order[k];
        int parent = -1;
        // Walking back from the next larger ring finds the innermost container first. Three nested
        // rings get depths 0, 1 and 2: outline, hole, and a separate polygon inside the hole.
        for (int j = k - 1; j >= 0; --j) {
            if (liesInside(rings[r], rings[order[j]])) {
                parent = order[j];
                break;
            }
        }
        depth[r] = parent < 0 ? 0 : depth[parent] + 1;
        if (depth[r] % 2 == 0) {
            made[r] = new OGRPolygon;
            made[r]->addRingDirectly(linearRing(rings[r], true));
        } else {
            // An odd depth means the parent's depth is even, so made[parent] exists.
            made[parent]->addRingDirectly(linearRing(rings[r], false));
        }
    }
    for (int k = 0; k < order.size(); ++k) {
        if (made[order[k]]) {
            out.addGeometryDirectly(made[order[k]]);
            ++polygons;
        }
    }
}

} // namespace

FeatureGeometry FeatureGeometry::build(const Gis::Feature &feature)
{
    FeatureGeometry g;
    auto polygons = std::make_unique<OGRMultiPolygon>();
    auto lines = std::make_unique<OGRMultiLineString>();
    if (feature.layer == Gis::Layer::SurveyPoints) {
        if (!feature.contours.isEmpty() && !feature.contours.front().rings.isEmpty()) {
            const Point p = outputPoint(feature.contours.front().rings.front().vertices.front());
            g.point = std::make_unique<OGRPoint>(p.x, p.y);
        }
        return g;
    }
    for (int c = 0; c < feature.contours.size(); ++c) {
        QVector<Path> closed;
        for (const Ring &ring : feature.contours[c].rings) {
            if (ring.isCircle()) {
                closed.append(circle(ring));
                continue;
            }
            Path path;
            for (const Vertex &v : ring.vertices) {
                const Point p = outputPoint(v);
                if (path.isEmpty() || !samePoint(path.back(), p))
                    path.append(p);
            }
            // The ring A, B, A counts as closed here, drops to two points below and ends up as a
            // problem, not as a line.
            const bool isClosed = path.size() > 2 && samePoint(path.front(), path.back());
            if (isClosed)
                path.removeLast();
            if (isClosed && path.size() >= 3) {
                closed.append(path);
            } else if (!isClosed && path.size() >= 2 && ring.vertices.size() >= 2
                       && !samePoint(outputPoint(ring.vertices.front()), outputPoint(ring.vertices.back()))) {
                auto *line = new OGRLineString;
                for (const Point &p : path)
                    line->addPoint(p.x, p.y);
                lines->addGeometryDirectly(line);
            } else {
                g.problems.append(QStringLiteral("контур %1: кольцо из менее чем трёх точек пропущено").arg(c + 1));
            }
        }
        // Called per contour, so a ring never becomes a hole of another contour. Overlaps between
        // contours are left to the validity check.
        addPolygons(closed, *polygons, g.polygonCount);
    }
    if (!polygons->IsEmpty()) {
        g.area = polygons->get_Area();
        // GEOS tells where a contour crosses itself as a warning: the attribute says it instead.
        CPLPushErrorHandler(CPLQuietErrorHandler);
        const bool valid = polygons->IsValid();
        CPLPopErrorHandler();
        if (!valid) {
            // Invalid polygons are still kept and returned; only the flag and the problem text
            // mark them.
            g.valid = false;
            g.problems.append(QStringLiteral("контур пересекает сам себя или контуры накладываются"));
        }
        // Moved only when filled, because isEmpty() judges by null pointers.
        g.polygons = std::move(polygons);
    }
    if (!lines->IsEmpty())
        g.lines = std::move(lines);
    return g;
}
