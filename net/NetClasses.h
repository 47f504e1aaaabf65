#pragma once
// Registers every serialisable class of the session layer (the orders, the
// frames, ping and seed, the header-only events and the session's messages:
// chat, welcome, checksums, result sync, game set-up, file transfer,
// medals), so that streams and packets can rebuild them by name.
// Idempotent; must run before the first stream read.
void RegisterNetClasses();
