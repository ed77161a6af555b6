#pragma once

#include <cstdint>
#include <string>

// The names the user sees for the choices of enumerated parameters: waveforms, filter types,
// wave-shapers, reverb sizes and the rest. Each routine maps an index to its name; an index
// outside its table gives "" unless said otherwise.

std::string VelocityTargetName(int32_t Index);
std::string CurveName(int32_t Index);
std::string DistortionTypeName(int32_t Index); // 1..15; 0 has no name
std::string DefaultModeName(int32_t Index);
std::string ReverbSizeName(int32_t Index);
std::string ArpDirectionName(int32_t Index);
std::string LevelOctaveName(int32_t Index);
std::string InterpolationName(int32_t Index);
std::string FMAlgorithmName(int32_t Index); // "None" outside the table
std::string WaveShapeName(int32_t Index);
std::string FilterTypeName(int32_t Index);
// Group 0: the names of the 120 wave tables. No other group has names.
std::string SynthNameTable(uint32_t Group, uint32_t Index);
