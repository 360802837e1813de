#pragma once

// The file-system object behind the file and directory commands.
class gxFileSystem {};
