// The application's command modes: what a mouse drag in any view does. The application object
// holds the current one (app/CommandModeContainer.h); object code asks for it through
// foundation/ApplicationSeam.h.
#pragma once

enum CommandMode {
    kCommandModeEdit = 1,
    kCommandModeMove = 2,
    kCommandModeZoom = 3,
    kCommandModeTurn = 4,
    kCommandModeAddControlPoint = 5,
    kCommandModeGroup = 6,
    kCommandModeClickControlPoints = 7,
    kCommandModeLasso = 9,
    kCommandModeRender = 10,
    kCommandModeStrideLength = 11,
    kCommandModeCreatePath = 12,
    kCommandModeProgressiveRender = 13,
    kCommandModeAddBone = 14,
    kCommandModePickTarget = 15,
    kCommandModePickPath = 16,
};
