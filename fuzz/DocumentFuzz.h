// The set-up shared by the fuzz targets of the document readers: a headless host that answers
// every question No and cancels every dialog, and a scratch folder that the inputs are written
// into and that every save stays inside.
#pragma once

#include "foundation/String.h"

#include <cstddef>
#include <cstdint>

class FigureCache;
class HeadlessHost;

// Installs the host once; the same host for every run.
HeadlessHost& FuzzHost();

// Copies the models, actions, materials and choreographies of the examples and the test
// fixtures into the scratch folder once, so that the references of a fuzzed document find files
// to read; the choreography fixtures' folder "Scenes" keeps its place.
void CopySeedFolder();

// Copies the fixture `name` of the source folder `folder` over the scratch folder's copy, for a
// target that saves over it and whose runs are each to start from the fixture itself; answers
// the copy's path.
String FreshSeedCopy(const char* folder, const char* name);

// The path of a file that CopySeedFolder copied, by its name.
String SeedPath(const char* name);

// Writes the input to `name` in the process's scratch folder and answers its path.
String WriteFuzzInput(const char* name, const std::uint8_t* data, std::size_t size);

// What a user does with a model after opening it: find its patches, recompute its tangents and
// read every point's position and tangents.
void ExerciseModel(FigureCache& model);
