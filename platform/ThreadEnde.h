#pragma once
// Ending a worker thread that reads for a window: it is asked to stop and
// waited for up to a time-out; one that does not end then is left to end on
// its own and frees itself, so the window never hangs on it.
class QThread;

// Asks t to stop (interruption) and waits up to ms. True: it ended and was
// deleted. False: it still runs and will delete itself when it ends; t must
// not be used any more (its signals to the caller's objects are cut first).
bool ThreadBeenden(QThread* t, int ms);
