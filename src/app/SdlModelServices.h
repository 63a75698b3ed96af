#pragma once

// Gives the models SDL's clocks and log (the models themselves never include SDL).
void installSdlModelServices();
