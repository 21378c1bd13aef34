// Prints the regression table, to record it again: belmund_figure_table > FigureTable.golden
#include <iostream>

#include "FigureTable.h"

int main()
{
    figuretable::WriteFigureTable(std::cout);
    return 0;
}
