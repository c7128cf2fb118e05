// Objects kept in files of their own (models, actions, dope sheets), written again as a save of
// their parent writes them.
#pragma once

#include "TestSupport.h"

#include "foundation/MemoryStream.h"
#include "foundation/VeskObject.h"

#include <gtest/gtest.h>

#include <string>

// Marks the object changed, saves it under a parent (whose section only names the file) and
// answers the bytes of the object's own file.
inline std::string Resave(VeskObject& object) {
    object.SetModified();
    MemoryStream parent;
    EXPECT_TRUE(object.Save(parent));
    return ReadWholeFile(object.GetName().CStr());
}
