// The command ids of the objects' menus in the project tree, which the objects answer themselves,
// and the few control ids that the engine's pages share with the windows. Each number is named
// once, here; the shell's and the editors' menus use these names. The numbers are those of the
// menus, the shortcut tables and the saved tool bars: they never change.
#pragma once

// Every object's menu.
// Properties of every object's menu; the main frame answers it by showing the property bar.
constexpr int kCommandProperties = 32861;
// Edit opens the object (a model, action, material, rotoscope, choreography or channel) in its
// window.
constexpr int kCommandEdit = 32903;
// Insert > Bone and Delete of the menu of an object whose kind has none of its own (Insert >
// Channel is kCommandNewChannelItem).
constexpr int kCommandInsertBone = 32867;
constexpr int kCommandDeleteObject = 32865;
// Save, Save As and Export of the menus of the project, models, actions, materials,
// choreographies and cameras.
constexpr int kCommandSave = 32904;
constexpr int kCommandSaveAs = 32905;
constexpr int kCommandExport = 32906;
// Revert of a model's menu; an action cache enables the same id beside Save and ignores it.
constexpr int kCommandRevert = 32946;
constexpr int kCommandImportRotoscope = 32948;
// Jump To of a shortcut's menu: to the action, material, model, camera, light or null object it
// stands for.
constexpr int kCommandJump = 32976;

// The project's menu; Close Project and Revert are the main frame's File menu items too.
constexpr int kCommandNewChoreography = 32979;
constexpr int kCommandImportChoreography = 32980;
constexpr int kCommandCloseProject = 33044;
constexpr int kCommandRevertProject = 33048;

// New and Import of a folder's and of a choreography's menu, and a model's New Camera, New Light
// and New Pose.
constexpr int kCommandNewModel = 32907;
constexpr int kCommandNewCamera = 32908;
constexpr int kCommandNewLight = 32909;
constexpr int kCommandImportModel = 32912;
constexpr int kCommandNewNullObject = 32993;
constexpr int kCommandNewPose = 33052;
constexpr int kCommandNewAction = 32895;
constexpr int kCommandImportAction = 32896;
constexpr int kCommandImportDopeSheet = 33059;
constexpr int kCommandNewMaterial = 32969;
constexpr int kCommandImportMaterial = 32970;

// A model's menu: its imports, and what a group, a bone and a segment cache answer.
constexpr int kCommandImportDecal = 32925;
constexpr int kCommandImportEnvironmentMap = 32926;
constexpr int kCommandImportModelIntoModel = 33093;
constexpr int kCommandImportSegmentIntoModel = 33094;
constexpr int kCommandSelectControlPoints = 32873;
constexpr int kCommandFlipX = 32929;
constexpr int kCommandFlipY = 32930;
constexpr int kCommandFlipZ = 32931;
constexpr int kCommandCreatePath = 33039;
constexpr int kCommandCopyAttributes = 33069;
constexpr int kCommandPasteAttributes = 33070;
// A decal's Apply and a stamp's Recall View.
constexpr int kCommandApplyDecal = 33067;
constexpr int kCommandRecallView = 33068;

// Actions and channels.
// Clear of an action cache's menu and Clear Action of the action window's menu.
constexpr int kCommandClearAction = 32894;
// Insert > Channel of a constraint's menu; an action cache's menu carries the same id and ignores
// it.
constexpr int kCommandNewChannelItem = 32868;
// A skeletal channel's New Constraint kinds, first to last.
constexpr int kCommandNewKinematic = 33105;
constexpr int kCommandNewPath = 33106;
constexpr int kCommandNewAimAt = 33107;
constexpr int kCommandNewTranslateTo = 33108;
constexpr int kCommandNewOrientLike = 33109;
constexpr int kCommandNewAimRollAt = 33110; // the last kind that picks a target
constexpr int kCommandNewAimLikeTwo = 33111;
constexpr int kCommandNewAimRollLikeTwo = 33112;
constexpr int kCommandNewSphericalLimits = 33113;
// The action view's Stride Length Mode, which the command mode container enters too.
constexpr int kCommandStrideLengthMode = 32858;
// An action cache's stride start and end on its General page; the pose view disables the same
// ids as the frame bar's start and end frames.
constexpr int kControlStrideStart = 61405;
constexpr int kControlStrideEnd = 61406;

// A material node's change of kind and its additions.
constexpr int kCommandToAttribute = 33025;
constexpr int kCommandToChecker = 33026;
constexpr int kCommandToGradient = 33029;
constexpr int kCommandToNoise = 33030;
constexpr int kCommandToSpherical = 33031;
constexpr int kCommandToBlobby = 33032;
constexpr int kCommandTails = 33033;
constexpr int kCommandWave = 33034;
constexpr int kCommandAddTurbulence = 33037;
