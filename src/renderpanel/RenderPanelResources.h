// The render panel's dialog (256) and its three pages: Output (1545), Status (1548) and
// Options (1549), with the control ids the panel and pages address.
#pragma once

struct DialogTemplate;

// Null for any other id.
const DialogTemplate* FindRenderPanelDialogResource(int id);

// Dialogs.
constexpr int kDialogRenderPanel = 256;
constexpr int kDialogRenderOutputPage = 1545;
constexpr int kDialogRenderStatusPage = 1548;
constexpr int kDialogRenderOptionPage = 1549;

// The panel's controls.
constexpr int kRenderPanelTabs = 1289;
constexpr int kRenderPanelStart = 1291;
constexpr int kRenderPanelStop = 1292;
constexpr int kRenderPanelShowRender = 1293;
constexpr int kRenderPanelZoomIn = 1024;
constexpr int kRenderPanelZoomLabel = 1312;
constexpr int kRenderPanelZoomOut = 1025;
constexpr int kRenderPanelClip = 1294;
// The image window, a child of the panel.
constexpr int kBitmapWindowId = 101;

// The Output page's controls.
constexpr int kOutputFileName = 1298;
constexpr int kOutputBrowse = 1295;
constexpr int kOutputCompression = 1328;
constexpr int kOutputAlphaBuffer = 1347;
constexpr int kOutputFps = 1407;
constexpr int kOutputFirstResolution = 1019; // "&Mini"; then Low, TGA, VGA, D1, Par, Custom
constexpr int kOutputResolutionCustom = 1030;
constexpr int kOutputWidth = 1301;
constexpr int kOutputHeight = 1024;
constexpr int kOutputAspect = 1025;
constexpr int kOutputStart = 1027;
constexpr int kOutputEnd = 1028;
constexpr int kOutputStep = 1029;
constexpr int kOutputFirstGamma = 1319; // "None"; then Monitor, NTSC, Custom
constexpr int kOutputGammaCustom = 1326;
constexpr int kOutputGamma = 1325;
constexpr int kOutputFirstField = 1318;

// The Options page's controls.
constexpr int kOptionFirstQuality =
    1018; // "&Default"; then Wireframe, Quick Shaded, w/ Wire, Final
constexpr int kOptionDither = 1333;
constexpr int kOptionAntiAlias = 1331;
constexpr int kOptionFlatShaded = 1332;
constexpr int kOptionReflections = 1335;
constexpr int kOptionShadows = 1334;
constexpr int kOptionBones = 1347;
constexpr int kOptionControlPoints = 1348;
constexpr int kOptionShutterGroup = 1337;
constexpr int kOptionFirstShutter = 1023; // "90 Degree" ... "Custom Degree" (1027)
constexpr int kOptionShutterCustom = 1027;
constexpr int kOptionShutter = 1349;
constexpr int kOptionShutterLabel = 1346;
constexpr int kOptionFirstBlur = 1339; // "No Blur", "Streak Blur", "Strobe Blur"
constexpr int kOptionStrobeGroup = 1342;
constexpr int kOptionFirstStrobe = 1343;

// The Status page's controls.
constexpr int kStatusFrames = 1313;
constexpr int kStatusAllFrames = 1324;
constexpr int kStatusFrameProgress = 1314;
constexpr int kStatusCurrentFrame = 1316;
constexpr int kStatusCurrentTime = 1320;
constexpr int kStatusAverageTime = 1326;
constexpr int kStatusElapsedTime = 1318;
constexpr int kStatusTimeLeft = 1322;
