#pragma once

// A movie playing into a canvas of its own; made by the movie player.
class gxMovie {};
