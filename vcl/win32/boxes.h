// The message boxes the layer has open.
#pragma once

// Ends every one of them, as if each were closed; their callers get 0. For
// Terminate: boxes without an owner would keep their own loops running.
void EndOpenBoxes();
