#pragma once
// A pool of 5,000 coloured 3-D lines drawn into the battlefield for the
// soldier behaviour. One instance (EnvLib_PLines).
class PLineClass {};
