#pragma once

#include <cstdint>

// The shaped value of a controller-map row: X (the incoming value, 0..1) bent by Curve (1 linear,
// 2..4 powers, 5..7 thin and 8..10 wide around the centre; others linear), placed between From
// and To, plus a sine ripple of RippleDepth at RippleRate; limited to 0..1.
float CurveValue(uint8_t Curve, float X, float From, float To, float RippleDepth, float RippleRate);
