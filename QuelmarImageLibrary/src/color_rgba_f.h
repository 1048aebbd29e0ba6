#pragma once

namespace quelmar_image {

// A straight (not premultiplied) colour; no range is enforced.
class color_rgba_f {
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;  // 1 is opaque

    color_rgba_f() = default;
    color_rgba_f(float r, float g, float b, float a) : r(r), g(g), b(b), a(a) {}

    float get_r() const { return r; }
    float get_g() const { return g; }
    float get_b() const { return b; }
    float get_a() const { return a; }
    void set_r(float v) { r = v; }
    void set_g(float v) { g = v; }
    void set_b(float v) { b = v; }
    void set_a(float v) { a = v; }
};

}  // namespace quelmar_image
