// The modeler sits above the model and the renderer: it installs how drawing code learns
// where the spline being drawn continues.
#pragma once

class ControlPoint;

// The modeler's current control point while a group of control points is the project's
// current object; null otherwise.
using EditSplinePointQuery = ControlPoint* (*)();

// Installs the query; null removes it.
void InstallEditSplinePointQuery(EditSplinePointQuery query);
// The installed answer, or null when nothing is installed.
ControlPoint* CurrentEditSplinePoint();
