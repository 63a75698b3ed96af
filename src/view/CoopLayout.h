#pragma once

// Geometry of the co-op play screen on the logical canvas: one 20-column well drawn as two
// 10-column halves with a 20-unit gap between them. All values are canvas units and already
// include the letterbox offsets.
struct CoopLayout
{
    static constexpr float gap = 20.0f; // dark strip between the halves

    float offX = 0.0f; // letterbox offset of the canvas inside the output
    float offY = 0.0f;
    float cell = 0.0f;  // one well cell, 16..36
    float halfW = 0.0f; // one half, 10 cells
    float wellW = 0.0f; // both halves and the gap
    float wellH = 0.0f; // 20 cells
    float wellX = 0.0f; // left edge of the left half
    float wellY = 0.0f;
    float rightX = 0.0f;      // left edge of the right half
    float leftAnchor = 0.0f;  // the left player panel's reference x
    float rightAnchor = 0.0f; // the right player panel's reference x

    // Left edge of well column c (0..19): the gap is added from column 10 on.
    float columnX(int column) const { return wellX + column * cell + (column >= 10 ? gap : 0.0f); }
    float rowY(int row) const { return wellY + row * cell; }
};

// Lays the co-op well out on a canvas of canvasW x canvasH drawn at `scale` into an output of
// outW x outH pixels.
CoopLayout computeCoopLayout(float canvasW, float canvasH, float scale, float outW, float outH);
