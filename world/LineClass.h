#pragma once
// A pool of 10,000 coloured 3-D lines drawn into the battlefield for the
// computer opponent. One instance (EnvLib_Lines).
class LineClass {};
