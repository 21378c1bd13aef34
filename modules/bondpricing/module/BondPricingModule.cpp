// libbondpricing.so holds no code of its own: the core library is linked into it whole,
// and only the functions qvmod/BondPricingExports.h declares are visible outside it.
