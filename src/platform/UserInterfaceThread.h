// Which thread is the user-interface thread: the one that started the program. Only it has a
// message queue that long operations may poll.
#pragma once

bool IsUserInterfaceThread();
