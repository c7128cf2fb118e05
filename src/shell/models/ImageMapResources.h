// The pages of decals, environment maps and rotoscopes: the General pages (205, 204, 209), the
// Position page (1547) and the Sequence page (203).
#pragma once

struct DialogTemplate;

// Null for any other id.
const DialogTemplate* FindImageMapDialogResource(int id);
