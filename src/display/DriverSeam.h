// The display driver belongs to the application object, which sits above the display layer:
// the application installs at start-up how this layer finds the driver.
#pragma once

class GADriver;

using DriverQuery = GADriver* (*)();

// Installs the query; null removes it.
void InstallDriverQuery(DriverQuery query);
// The application's driver, or null before start-up has made it (and when nothing is installed).
GADriver* GetGADriver();
