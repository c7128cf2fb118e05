// "Render to a file" (33065): the render panel opened over the view the command came from. The
// model view and every view derived from it (action, pose and choreography views) bind it.
#pragma once

class CVeskView;

// Runs the render panel modally, with `view` as its source, and destroys it on return.
void RunRenderPanel(CVeskView& view);
// Binds the command on `view`, always enabled.
void BindRenderToFile(CVeskView& view);
