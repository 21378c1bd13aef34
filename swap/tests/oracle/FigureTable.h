// The regression table of Belmund's figures (FigureTable.cpp).
#pragma once

#include <ostream>

namespace figuretable
{

// Writes every line of the table.
void WriteFigureTable(std::ostream& out);

} // namespace figuretable
