// The surface attribute record's nine labelled values.
#include "materials/SurfaceAttributes.h"
#include "foundation/MemoryStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the text form of a surface attribute record in both directions, writing a whole record
// and reading it back label by label. This helper loads a line into a memory stream and opens it
// for reading. A test then calls ReadLabel, which takes the label and its equals sign, and hands
// the rest to ParseValue along with the label's id.
void ReadFrom(MemoryStream& stream, const std::string& text) {
    stream.SetText(text.data(), text.size(), VeskStream::kRead);
    stream.Open(VeskStream::kRead);
}

TEST(SurfaceAttributes, ADefaultRecordWritesItsNineValues) {
    SurfaceAttributes attributes;
    // Neither this value nor the flags are at their defaults, so they would show up in the text if
    // they were written.
    attributes.roughnessScale = 7;
    attributes.flags = kAttributeAllValues;
    MemoryStream stream;
    EXPECT_EQ(attributes.Write(stream), 1);
    // The roughness scale, the flags and the material are not stored.
    EXPECT_EQ(std::string(stream.Data(), stream.Size()),
              "DiffuseColor=0 0 0\r\nAmbiance=0\r\nRoughness=0\r\nReflectivity=0\r\n"
              "Transparency=0 0 0\r\nRefraction=1\r\nSpecularColor=0 0 0\r\nSpecularSize=0\r\n"
              "SpecularIntensity=1\r\n");
}

TEST(SurfaceAttributes, EachLabelReadsIntoItsValueAndNothingElseIsTaken) {
    SurfaceAttributes attributes;
    const std::string lines[] = {
        "DiffuseColor=0 0 1",       "Ambiance=0.25",  "Roughness=0.5",         "Reflectivity=0.75",
        "Transparency=0.1 0.2 0.3", "Refraction=1.5", "SpecularColor=1 0.5 0", "SpecularSize=0.125",
        "SpecularIntensity=0.875",
    };
    for (const std::string& text : lines) {
        MemoryStream line;
        ReadFrom(line, text);
        Label label;
        line.ReadLabel(label);
        // ParseValue returns 0 when it has taken the value and 1 when the label is not one of its
        // own.
        EXPECT_EQ(attributes.ParseValue(line, line, label.id), 0) << text;
    }
    // Blue first: the third diffuse float is red.
    EXPECT_EQ(attributes.diffuseColor[2], 1);
    EXPECT_EQ(attributes.diffuseColor[0], 0);
    EXPECT_FLOAT_EQ(attributes.ambiance, 0.25f);
    EXPECT_FLOAT_EQ(attributes.roughness, 0.5f);
    EXPECT_FLOAT_EQ(attributes.reflectivity, 0.75f);
    EXPECT_FLOAT_EQ(attributes.transparency[2], 0.3f);
    EXPECT_FLOAT_EQ(attributes.refraction, 1.5f);
    EXPECT_FLOAT_EQ(attributes.specularColor[1], 0.5f);
    EXPECT_FLOAT_EQ(attributes.specularSize, 0.125f);
    EXPECT_FLOAT_EQ(attributes.specularIntensity, 0.875f);
    // Reading a value does not mark it in the flags.
    EXPECT_EQ(attributes.flags, 0);

    MemoryStream other;
    ReadFrom(other, "Name=Skin");
    Label label;
    other.ReadLabel(label);
    EXPECT_EQ(attributes.ParseValue(other, other, label.id), 1);
    String rest;
    // A refused label leaves its value in the stream, so another reader can still take it.
    EXPECT_TRUE(other.ReadLine(rest));
    EXPECT_STREQ(rest.CStr(), "Skin");
}

} // namespace
