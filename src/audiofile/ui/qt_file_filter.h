#pragma once

#include <QString>
#include <string>

// "Wave Files(*.wav)|*.wav" in the form of a Qt file dialog filter.
QString QtFileFilter(const std::string& filter);
