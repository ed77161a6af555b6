#pragma once

#include <string>
#include <vector>

// Property paths of the language files: "Caption", "File1.Caption", "File1:Caption",
// "Memo1.Lines[2]", "ListView1.Columns[0].Caption".

// The path's elements: "." and ":" separate them like ","; a space separates too, and double
// quotes group an element that holds either.
std::vector<std::string> SplitPropertyPath(const std::string& Path);

// Splits "Name[n]" into Name and n. False, with Name unchanged and Index -1, when Name does not
// end in "]", holds no "[", or n is no integer.
bool ParseIndexSuffix(std::string& Name, int& Index);
