#pragma once

// The cross-fade window of the filter loop: 1 - (1 - t)^5 for t in 0..1, from a table of 4001
// steps built once at start-up in single precision.
double XFilterWindow(double t);
