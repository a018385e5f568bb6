// Music shader: the whole song as a pure function of time; each fragment is one stereo sample frame, packed as two little-endian 16-bit words into its RGBA8 texel.
#version 130

uniform float iBlockOffset;    // first sample frame of the block
uniform float iSampleRate;     // sample frames per second
uniform float iTexSize;        // edge of the render target, texels
uniform sampler2D iSequence;   // the score, two half floats per texel
uniform float iSequenceWidth;  // width of the score texture, texels

out vec4 fragColor;

const float PI = radians(180.);
const float TAU = 2.*PI;

// Table sizes of the score.
const int NTIME = 12;
const int NTRK = 13;
const int NMOD = 137;
const int NPTN = 28;
const int NNOT = 879;
const int NDRM = 49;

// Tempo map: segment i starts at pos_t[i] seconds and beat pos_B[i] and runs at pos_BPS[i]
// beats per second; the last entry only marks the end of the song.
const float pos_B[12] = float[12](0., 56., 58., 60., 62., 64., 74., 78., 82., 86., 90., 97.);
const float pos_t[12] = float[12](0., 108.3871, 112.1966, 115.9466, 119.6389, 123.2753, 141.1857,
    148.4585, 155.8431, 163.5059, 171.3748, 185.3748);
const float pos_BPS[12] = float[12](.5167, .525, .5333, .5417, .55, .5583, .55, .5417, .522, .5083,
    .5, .5);
const float pos_SPB[12] = float[12](1.9354, 1.9048, 1.8751, 1.846, 1.8182, 1.7912, 1.8182, 1.846,
    1.9157, 1.9673, 2., 2.);

// Per fragment.
float Tsample, BPS, SPB, BT;

// Per note, read by the recipes.
float B, Bon, Boff, L, tL, Bprog, _t, _t2, vel, amtL, amtR, slide, f, env;
float synL, synR, drumL, drumR;
float rel, pitch;

// Score access: the image is an array of little-endian 16-bit words holding half floats.
float rshort(float off)
{
    float hilo = mod(off, 2.);
    float half_ = .5*off;
    ivec2 ind = ivec2(int(mod(half_, iSequenceWidth)), int(floor(half_/iSequenceWidth)));
    vec4 block = texelFetch(iSequence, ind, 0);
    vec2 data = hilo == 0. ? block.rg : block.ba;
    return round(255.*data.x + 65280.*data.y);
}

// Exponent 31 has no special meaning: it reads as an ordinary number.
float rfloat(int off)
{
    float d = rshort(float(off));
    float sign_ = floor(d/32768.);
    float exponent = floor(d*9.765625e-4 - 32.*sign_);
    float significand = d - 32768.*sign_ - 1024.*exponent;
    if(exponent == 0.)
        return mix(1., -1., sign_)*significand*5.960464477539063e-08;
    return mix(1., -1., sign_)*(1. + significand*9.765625e-4)*exp2(exponent - 15.);
}

int trk_sep(int i) { return int(rfloat(i)); }
int trk_syn(int i) { return int(rfloat(i + 1 + 1*NTRK)); }
float trk_norm(int i) { return rfloat(i + 1 + 2*NTRK); }
float trk_rel(int i) { return rfloat(i + 1 + 3*NTRK); }
float trk_pre(int i) { return rfloat(i + 1 + 4*NTRK); }
float trk_slide(int i) { return rfloat(i + 1 + 5*NTRK); }
float mod_on(int i) { return rfloat(i + 1 + 6*NTRK); }
float mod_off(int i) { return rfloat(i + 1 + 6*NTRK + 1*NMOD); }
int mod_ptn(int i) { return int(rfloat(i + 1 + 6*NTRK + 2*NMOD)); }
float mod_transp(int i) { return rfloat(i + 1 + 6*NTRK + 3*NMOD); }
int ptn_sep(int i) { return int(rfloat(i + 1 + 6*NTRK + 4*NMOD)); }
float note_on(int i) { return rfloat(i + 2 + 6*NTRK + 4*NMOD + NPTN); }
float note_off(int i) { return rfloat(i + 2 + 6*NTRK + 4*NMOD + NPTN + 1*NNOT); }
float note_pitch(int i) { return rfloat(i + 2 + 6*NTRK + 4*NMOD + NPTN + 2*NNOT); }
float note_pan(int i) { return rfloat(i + 2 + 6*NTRK + 4*NMOD + NPTN + 3*NNOT); }
float note_vel(int i) { return rfloat(i + 2 + 6*NTRK + 4*NMOD + NPTN + 4*NNOT); }
float note_slide(int i) { return rfloat(i + 2 + 6*NTRK + 4*NMOD + NPTN + 5*NNOT); }
float drum_rel(int i) { return rfloat(i + 2 + 6*NTRK + 4*NMOD + NPTN + 7*NNOT); }

// Constant integer powers as products: defined for negative bases, +inf for even powers of inf.
float pow2(float x) { return x*x; }
float pow3(float x) { return x*x*x; }
float pow4(float x) { float x2 = x*x; return x2*x2; }
float pow8(float x) { float x2 = x*x; float x4 = x2*x2; return x4*x4; }
float pow10(float x) { float x2 = x*x; float x8 = pow4(x2); return x8*x2; }

// Signal library. Phases are in cycles; _sin folds the phase first so that large arguments
// keep their precision on every device.
float clip(float a) { return clamp(a, -1., 1.); }
float smstep(float a, float b, float x) { return smoothstep(a, b, clamp(x, a, b)); }
float theta(float x) { return smstep(0., .001, x); }
float _sin(float a) { return sin(TAU*mod(a, 1.)); }
float _sin_(float a, float p) { return sin(TAU*mod(a, 1.) + p); }
float _sq_(float a, float pwm) { return sign(2.*fract(a) - 1. + pwm); }
float _tri(float a) { return 4.*abs(fract(a) - .5) - 1.; }
float freqC1(float note) { return 32.7*exp2(note/12.); }
float pseudorandom(float x) { return fract(sin(dot(vec2(x), vec2(12.9898, 78.233)))*43758.5453); }
float fhelp(float x) { return 1. + .333*x; }
float linmix(float x, float a, float b, float y0, float y1) { return mix(y0, y1, clamp(a*x + b, 0., 1.)); }
float s_atan(float a) { return .636*atan(a); }

float doubleslope(float t, float a, float d, float s)
{
    return smstep(-.00001, a, t) - (1. - s)*smstep(0., d, t - a);
}

float drop_phase(float time, float t1, float f0, float f1)
{
    float t = min(time, t1);
    float phi = f0*t + .5*(f1 - f0)/t1*t*t;
    if(time > t1) phi += f1*(time - t1);
    return phi;
}

float metalnoise(float t, float fac1, float fac2)
{
    return .666*pseudorandom(t) - 1.333*pseudorandom(t - Tsample)
        + .333*(pseudorandom(t + fac1*Tsample) + pseudorandom(t + fac2*Tsample));
}

float lpnoise(float t, float fq)
{
    float u = t*fq;
    float tt = fract(u);
    float tn = u - tt;
    return mix(pseudorandom(floor(tn)/fq), pseudorandom(floor(tn + 1.)/fq), smstep(0., 1., tt));
}

float reverb_phase(float t, float amt)
{
    return amt*(lpnoise(t, 100.) + .2*lpnoise(t, 550.) + .1*lpnoise(t, 1050.)*exp(-5.*t));
}

float env_AHDSR(float x, float L_, float A, float H, float D, float S, float R)
{
    if(x < A) return x/A;
    if(x < A + H) return 1.;
    if(x < A + H + D) return 1. - (1. - S)*(x - H - A)/D;
    if(x <= L_ - R) return S;
    if(x <= L_) return S*(L_ - x)/R;
    return 0.;
}

// Outside its note this grows without bound (the attack as the eighth power of a negative
// time, the release as the fourth power past the end); the note gates keep that out.
float env_AHDSRexp(float x, float L_, float A, float H, float D, float S, float R)
{
    float g = x < A ? pow8(x/A) : x < A + H ? 1. : S + (1. - S)*exp(-(x - H - A)/D);
    float r = x <= L_ - R ? 1. : pow4((L_ - x)/R);
    return g*r;
}

float sinshape(float x, float amt, float parts)
{
    return (1. - amt)*x + amt*sign(x)*.5*(1. - cos(parts*PI*x));
}

// Frequency factor of a glide of slide semitones over Bslide beats, Bprog beats into the
// note: the phase moves continuously from the raised pitch onto the note's own.
float glide(float Bprog_, float Bslide, float slide_)
{
    float fac = slide_*log(2.)/12.;
    if(Bprog_ == 0.) return 1. + .999*fac;  // the limit of the 0/0 below
    if(Bprog_ <= Bslide) {
        float help = 1. - Bprog_/Bslide;
        return Bslide*(fhelp(fac) - help*fhelp(fac*help*help))/Bprog_;
    }
    return 1. + Bslide*(fhelp(fac) - 1.)/Bprog_;
}

// Additive oscillator bank: harmonic weights blended from five laws, a per-harmonic
// low-pass with a resonance at the cutoff, and every harmonic doubled by a detuned copy.
float minus1hochN(int N) { return 1. - 2.*float(N % 2); }
float minus1hochNminus1halbe(int N) { return sin(.5*PI*float(N)); }
float comp_SAW(int N, float inv_N, float PW) { return inv_N*(1. - _sin(float(N)*PW)); }
float comp_TRI(int N, float inv_N, float PW)
{
    return N % 2 == 0 ? .1*inv_N*_sin(float(N)*PW) : inv_N*inv_N*(1. - _sin(float(N)*PW));
}
float comp_SQU(int N, float inv_N, float PW)
{
    return inv_N*(minus1hochN(N)*_sin(.5*float(N)*PW + .25) - 1.);
}
float comp_HAE(int N, float inv_N, float PW)
{
    return N % 2 == 0 ? 0. : inv_N*(1. - minus1hochNminus1halbe(N))*_sin(PW);
}
float comp_OBO(int N, float inv_N, float PW)
{
    return sqrt(inv_N)*(1. + _sin(float(N)*(1.5 + PW) + .5*PI));
}

float MADD(float t, float f_, float p0, int NMAX, int NINC, float MIX, float CO, float NDECAY,
    float RES, float RES_Q, float DET, float PW, float LOWCUT, int keyF)
{
    float ret = 0.;
    float INR = keyF == 1 ? 1./CO : f_/CO;
    float IRESQ = keyF == 1 ? 1./RES_Q : 1./(RES_Q*f_);
    float p = f_*t;
    for(int N = 1 + int(LOWCUT/f_ - .001); N <= NMAX; N += NINC) {
        float inv_N = 1./float(N);
        float comp_mix;
        if(MIX < -1.) comp_mix = (MIX + 2.)*comp_SAW(N, inv_N, PW) - (MIX + 1.)*comp_OBO(N, inv_N, PW);
        else if(MIX < 0.) comp_mix = (MIX + 1.)*comp_TRI(N, inv_N, PW) - MIX*comp_SAW(N, inv_N, PW);
        else if(MIX < 1.) comp_mix = (1. - MIX)*comp_TRI(N, inv_N, PW) + MIX*comp_SQU(N, inv_N, PW);
        else comp_mix = (MIX - 1.)*comp_HAE(N, inv_N, PW) + (2. - MIX)*comp_SQU(N, inv_N, PW);
        if(abs(comp_mix) < .0001) continue;
        float filter_N = pow(1. + pow(float(N)*INR, NDECAY), -.5)
            + RES*exp(-pow2((float(N)*f_ - CO)*IRESQ));
        ret += comp_mix*filter_N*(_sin_(float(N)*p, p0) + _sin_(float(N)*p*(1. + DET), p0));
    }
    return s_atan(ret);
}

// Four sine operators modulating one another's phase. Operator 1 hears operator 2 through
// the 3->2 link, and an operator sounds when one of its own links is set: algorithm 8 thus
// never sounds operator 3, and algorithm 6 modulates operator 1 by a silent operator 2.
float QFM_FB(float PH, float FB)
{
    if(FB > 0.) return abs(FB)*.8*_sin(PH + .35*_sin(PH));
    return abs(FB)*_sin(PH + .5*PI);
}

float QFM(float t, float f_, float phase, float LV1, float LV2, float LV3, float LV4,
    float FR1, float FR2, float FR3, float FR4, float FB1, float FB2, float FB3, float FB4, float ALGO)
{
    int algo = int(ALGO);
    float LINK41 = 0., LINK42 = 0., LINK43 = 0., LINK31 = 0., LINK32 = 0., LINK21 = 0.;
    if(algo == 1) { LINK43 = 1.; LINK32 = 1.; LINK21 = 1.; }
    else if(algo == 2) { LINK42 = 1.; LINK32 = 1.; LINK21 = 1.; }
    else if(algo == 3) { LINK41 = 1.; LINK32 = 1.; LINK21 = 1.; }
    else if(algo == 4) { LINK42 = 1.; LINK43 = 1.; LINK31 = 1.; LINK21 = 1.; }
    else if(algo == 5) { LINK41 = 1.; LINK31 = 1.; LINK21 = 1.; }
    else if(algo == 6) { LINK43 = 1.; LINK32 = 1.; }
    else if(algo == 7) { LINK43 = 1.; LINK32 = 1.; LINK31 = 1.; }
    else if(algo == 8) { LINK21 = 1.; LINK43 = 1.; }
    else if(algo == 9) { LINK43 = 1.; LINK42 = 1.; LINK41 = 1.; }
    else if(algo == 10) { LINK43 = 1.; LINK42 = 1.; }
    else if(algo == 11) { LINK43 = 1.; }

    float PH1 = FR1*f_*t + phase;
    float PH2 = FR2*f_*t + phase;
    float PH3 = FR3*f_*t + phase;
    float PH4 = FR4*f_*t + phase;

    float OP4 = LV4*_sin(PH4 + QFM_FB(PH4, FB4));
    float OP3 = LV3*_sin(PH3 + QFM_FB(PH3, FB3) + LINK43*OP4);
    float OP2 = LV2*_sin(PH2 + QFM_FB(PH2, FB2) + LINK42*OP4 + LINK32*OP3);
    float OP1 = LV1*_sin(PH1 + QFM_FB(PH1, FB1) + LINK41*OP4 + LINK31*OP3 + LINK32*OP2);

    float sum = OP1;
    if(LINK21 > 0.) sum += OP2;
    if(LINK31 > 0. || LINK32 > 0.) sum += OP3;
    if(LINK41 > 0. || LINK42 > 0. || LINK43 > 0.) sum += OP4;
    return s_atan(sum);
}

// Kick: a falling-pitch sine pair, hard-clipped, held and decaying, plus a copy whose phase
// wobbles with noise.
float protokick(float t, float f_start, float f_end, float fdecay, float hold, float decay,
    float drive, float detune, float rev_amount, float rev_hold, float rev_decay, float rev_drive)
{
    float phi = drop_phase(t, fdecay, f_start, f_end);
    float rev_phi = phi + reverb_phase(t, 1.);
    return clamp(drive*.5*(_sin(phi) + _sin((1. - detune)*phi)), -1., 1.)*exp(-max(t - hold, 0.)/decay)
        + rev_amount*clamp(rev_drive*.5*(_sin(rev_phi) + _sin((1. - detune)*rev_phi)), -1., 1.)
        *exp(-max(t - rev_hold, 0.)/rev_decay);
}

// Song-position volume curves; the first interval that holds wins, none gives 1.
float fmbass5_volume(float BT_)
{
    if(BT_ < 0.) return 0.;
    if(BT_ < 2.) return 0.;
    if(BT_ >= 2. && BT_ < 6.) return linmix(BT_, .25, -.5, 0., 1.);
    if(BT_ >= 14. && BT_ < 15.5) return linmix(BT_, .6667, -9.3333, 1., .1);
    if(BT_ >= 15.5 && BT_ < 16.) return linmix(BT_, 2., -31., .1, .05);
    if(BT_ >= 16. && BT_ < 32.) return 1.1;
    return 1.;
}

float fmbass7sat_vol(float BT_)
{
    if(BT_ < 0.) return 0.;
    if(BT_ < 2.5) return linmix(BT_, .4, 0., 0., 1.);
    if(BT_ >= 15. && BT_ < 16.) return linmix(BT_, 1., -15., 1., .1);
    if(BT_ >= 80. && BT_ < 88.) return 1.5;
    if(BT_ >= 88. && BT_ < 98.) return linmix(BT_, .1, -8.8, 1.5, 0.);
    return 1.;
}

float fett2_volume(float BT_)
{
    if(BT_ < 0.) return 0.;
    if(BT_ < 5.) return linmix(BT_, .2, 0., .1, .9);
    if(BT_ >= 8. && BT_ < 11.) return linmix(BT_, .3333, -2.6667, .9, .05);
    if(BT_ >= 11. && BT_ < 14.) return linmix(BT_, .3333, -3.6667, .4, 1.);
    if(BT_ >= 14. && BT_ < 16.) return linmix(BT_, .5, -7., 1., .1);
    if(BT_ >= 56. && BT_ < 62.) return linmix(BT_, .1667, -9.3333, 1., .66);
    if(BT_ >= 62. && BT_ < 67.) return linmix(BT_, .2, -12.4, .66, 1.);
    if(BT_ >= 80. && BT_ < 84.) return linmix(BT_, .25, -20., .76, 1.);
    if(BT_ >= 91. && BT_ < 98.) return linmix(BT_, .1429, -13., 1., 0.);
    return 1.;
}

float hoboe_vol(float BT_)
{
    if(BT_ < 0.) return 0.;
    if(BT_ < 4.) return linmix(BT_, .25, 0., .21, 1.1);
    if(BT_ >= 4. && BT_ < 15.) return 1.1;
    if(BT_ >= 15. && BT_ < 16.) return linmix(BT_, 1., -15., 1.1, .4);
    return 1.;
}

// Boom envelopes over the drum's age in seconds.
float _BOOMENV0(float t)
{
    if(t <= .019) return linmix(t, 52.6316, 0., 0., 1.);
    if(t <= .244) return linmix(t, 4.4444, -.0844, 1., .274);
    if(t <= 1.2) return linmix(t, 1.046, -.2552, .274, 0.);
    return 0.;
}

float _BOOMENV1(float t)
{
    if(t <= .147) return linmix(t, 6.8027, 0., 0., 1.);
    if(t <= .488) return linmix(t, 2.9326, -.4311, 1., .417);
    if(t <= 1.058) return linmix(t, 1.7544, -.8561, .417, 0.);
    return 0.;
}

float _BOOMENV2(float t)
{
    if(t <= .259) return linmix(t, 3.861, 0., 0., 1.);
    if(t <= .868) return linmix(t, 1.642, -.4253, 1., .464);
    if(t <= 1.947) return linmix(t, .9268, -.8044, .464, 0.);
    return 0.;
}

float _BOOMENV3(float t)
{
    if(t <= .62) return linmix(t, 1.6129, 0., 0., 1.);
    if(t <= 1.899) return linmix(t, .7819, -.4848, 1., 0.);
    return 0.;
}

// Synth recipes: the left-channel formula of a time tt; the right channel calls it with _t2.
float synth22(float tt)
{
    float g = theta(Bprog)*exp(-11.*Bprog);
    float s3 = 2.*fract(3.97*f*tt) - 1.;
    float q = clip(4.*_sq_(1.99*f*tt, .3 + 2.*vel + .2*s3));
    float E1 = env_AHDSR(Bprog, L, .01, 0., .1 + .5*vel, .01, .4);
    float E2 = env_AHDSR(Bprog, L, .5, 1., .1, 1., 0.);
    float E3 = env_AHDSR(Bprog, L, .325, 1., .1, 1., 0.);
    float E4 = env_AHDSR(Bprog, L, 0., 0., .2 + .2*vel, .01, .4);
    float E5 = env_AHDSR(Bprog, L, 0., 0., .05, 0., 0.);
    return g*E1*clip((1. + g)*_tri(f*tt + .2*E2*q + .2*vel*E3*s3)) + .4*g*E3*q*E4
        + .4*E5*lpnoise(tt, 6000. + 200.*pitch);
}

// The envelope runs in seconds.
float synth59(float tt)
{
    return fmbass5_volume(BT)*vel
        *QFM(tt, f, 0., .00787*71., .00787*52., .00787*91., .00787*99., .5, 1., 1.001, 1.,
            .00787*49., .00787*104., .00787*65., .00787*90., 7.)
        *env_AHDSR(tt, tL, .023, 0., .01, 1., .006);
}

float synth64Q(float tt, float g)
{
    return QFM(tt, g, 0., .00787*24., .00787*92., .00787*85., .00787*21., .5, 1., 1.001, 1.,
        .00787*126., .00787*48., .00787*26., .00787*26., 9.);
}

float synth64(float tt)
{
    return fmbass7sat_vol(BT)*s_atan(4.*(vel*2.5*synth64Q(tt, .993*f)*env_AHDSRexp(tt, tL, .13, 0., .01, 1., .008)
        + vel*2.5*synth64Q(tt, f)*env_AHDSRexp(tt, tL, .3, 0., .01, 1., .008)));
}

float synth91(float tt)
{
    float Ea = env_AHDSRexp(Bprog, L, .0001, .097, .244, .195, 0.);
    float Eb = env_AHDSRexp(Bprog, L, .0001, .134, .246, .471, 0.);
    float Ec = env_AHDSRexp(Bprog, L, .0001, .051, .162, .161, 0.);
    float Ed = env_AHDSRexp(Bprog, L, .0001, .032, .185, .109, .048);
    return sinshape(QFM(tt, f, 0., .00787*125., .00787*88.*Ea, .00787*120.*Eb, .00787*91.*Ec,
        .999, 1., 1. + .0939*(.5 + .5*_sin(.3*Bprog)), 2.,
        .00787*101., .00787*86., .00787*1., .00787*98., 8.)*Ed, .5, 7.);
}

float synth101(float tt)
{
    float E = env_AHDSRexp(Bprog, L, .7, 0., .3, .3, .3);
    float n = lpnoise(tt, 500.);
    float p0 = .5*n*exp(-10.*Bprog) + E*(.5 + .5*_sin(4.2*BT));
    float MIX = .4 + .6*_sin(.21*Bprog);
    float M = MADD(tt, .5*f, p0, 8, 1, MIX, 2000.*E, 100., 5., 100., .001, .7, 0., 0)
        + MADD(tt, 1.01*.5*f, p0, 8, 1, MIX, 2000.*E, 100., 5., 100., .001, .7, 0., 0)
        + MADD(tt, .499*.5*f, p0, 8, 1, MIX, 2000.*E, 100., 5., 100., .001, .7, 0., 0);
    return fett2_volume(BT)*env_AHDSRexp(Bprog, L, .05, 0., .05, .8, .5)
        *s_atan(23.*(s_atan(M) + .1*exp(-10.*Bprog)*n));
}

// C, W, S1, S2 and E belong to the note, not to the time: worked out once for the
// five copies of both channels.
float synth109X(float tau, float C, float W, float S1, float S2, float E)
{
    float T = _tri(.51*f*tau + .35*W);
    return .25*C*T
        + .76*C*clip((1. + 4.*S1*S2)*_tri(f*tau + .4 + .15*W + .22*E*T + .1*E*lpnoise(tau, 3961.)))
        + S1*C*_tri(1.995*f*tau + .15*W + .22*E*T + .1*E*lpnoise(tau, 2142.))
        + .62*S2*C*(2.*fract(2.011*f*tau + .1 + .5*E*T) - 1.)
        + .27*C*_sin_(.52*f + E*W*tau, .4 + .25*W*.22*E*T);
}

float synth109(float tt, float C, float W, float S1, float S2, float E)
{
    float shift = 1. + 3.*_sin(1.4*tt);
    float sum = 0.;
    for(int k = 0; k < 5; ++k)
        sum += s_atan(synth109X(tt - float(k)*1e-5*shift, C, W, S1, S2, E));
    return sum;
}

void synth109Both()
{
    float C = clamp(1. + (.03 - Bprog)/.1, exp(-7.*Bprog), 1.);
    float W = .5 + .5*_sin(.5*Bprog);
    float S1 = .5 + .5*_sin(.2*BT);
    float S2 = .5 + .5*_sin(.21*BT);
    float E = env_AHDSRexp(Bprog, L, .025, 0., .1, .3, 0.);
    synL = synth109(_t, C, W, S1, S2, E);
    synR = synth109(_t2, C, W, S1, S2, E);
}

float synth111M(float tau, float Ec)
{
    return MADD(tau, f, 0., 12, 1, .92, 2513.*Ec, 65.1, 1., 3., .008, .25, 0., 1);
}

float synth111(float tt)
{
    float Ec = env_AHDSRexp(Bprog, L, .031, 0., .1, 1., .3);
    float Ea = env_AHDSRexp(Bprog, L, .145, 0., .1, 1., .3);
    float shift = 1. + 2.*_sin(.013*tt);
    return fett2_volume(BT)*(synth111M(tt, Ec)*Ea + synth111M(tt - .04*shift, Ec)*Ea
        + synth111M(tt - .08*shift, Ec)*Ea);
}

float synth117Q(float tau, float g)
{
    return QFM(tau, g, 0., .00787*127., .00787*111., .00787*127., .00787*95., 1., 4., 1., .5,
        .00787*55., .00787*12., .00787*56., .00787*26., 9.);
}

float synth117(float tt)
{
    float shift = 1. + 3.*_sin(.05*tt);
    float sum = 0.;
    for(int k = 0; k < 3; ++k) {
        float tau = tt - float(k)*.004*shift;
        sum += s_atan(synth117Q(tau, f) + synth117Q(tau, 1.003*f) + synth117Q(tau, .992*f));
    }
    return fett2_volume(BT)*smstep(0., .24975*(2. - vel + .001), Bprog)*sum;
}

// Before its delay a tap's envelope is +inf: it saturates with the sign of its FM value,
// and a value of exactly 0, which has no sign, gives 0 rather than inf*0.
float synth118tap(float e, float q)
{
    if(q == 0.) return 0.;
    return s_atan(10.*e*q);
}

float synth118Q(float tau)
{
    return QFM(tau, f, 0., .00787*113., .00787*86., .00787*113., .00787*86., 1., 3.5, 1., 3.5,
        0., 0., 0., 0., 8.);
}

float synth118V(float tt, float D)
{
    float u = tt - SPB*D;
    float e = env_AHDSRexp(Bprog - D, L, 0., 0., .2, 0., 1.);
    return synth118tap(e, synth118Q(u)) + synth118tap(e, synth118Q(u - .01*(1. + .5*_sin(.32*u))));
}

float synth118(float tt)
{
    return 1.*synth118V(tt, 0.) + .2*synth118V(tt, .333) + .04*synth118V(tt, .666);
}

float synth119(float tt)
{
    float E2 = env_AHDSR(Bprog, L, 2.4, 0., .1, 1., .3);
    float V = E2*(.5 + .5*_sin(7.*E2*Bprog));
    float Eo = env_AHDSRexp(Bprog, L, .125, 0., .125, .5, .7);
    float n = lpnoise(tt, 3300.);
    return hoboe_vol(BT)*Eo*MADD(tt, f, .3*n + V, 8, 1, -2., 600., 10., .4, 100., .006, 3., 0., 0)
        + hoboe_vol(BT)*.7*Eo*MADD(tt, 2.*f, .3*n, 16, 1, -2., 10000., 100., .4, 100., .001*V, 7., 0., 0);
}

// The recipes of the instruments, one function each: each sets synL and synR, and may
// set another right-channel delay (_t2) and release shape (env).
void synthNote0()
{
    synL = _sin(f*_t); synR = _sin(f*_t2);
}

void synthNote22()
{
    env = theta(Bprog)*pow2(1. - smstep(Boff - rel, Boff, B));
    synL = synth22(_t); synR = synth22(_t2);
}

void synthNote59()
{
    synL = synth59(_t); synR = synth59(_t2);
}

void synthNote64()
{
    _t2 = _t - .03;
    env = theta(Bprog)*pow4(1. - smstep(Boff - rel, Boff, B));
    synL = synth64(_t); synR = synth64(_t2);
}

void synthNote91()
{
    _t2 = _t - .1;
    env = theta(Bprog)*pow10(1. - smstep(Boff - rel, Boff, B));
    synL = synth91(_t); synR = synth91(_t2);
}

void synthNote101()
{
    env = theta(Bprog)*pow8(1. - smstep(Boff - rel, Boff, B));
    synL = synth101(_t); synR = synth101(_t2);
}

void synthNote109()
{
    _t2 = _t - .002;
    synth109Both();
}

void synthNote111()
{
    _t2 = _t - .02;
    env = theta(Bprog)*pow4(1. - smstep(Boff - rel, Boff, B));
    synL = synth111(_t); synR = synth111(_t2);
}

void synthNote117()
{
    _t2 = _t - .1;
    env = theta(Bprog)*pow3(1. - smstep(Boff - rel, Boff, B));
    synL = synth117(_t); synR = synth117(_t2);
}

void synthNote118()
{
    _t2 = _t - .008;
    synL = synth118(_t); synR = synth118(_t2);
}

void synthNote119()
{
    _t2 = _t - .003;
    synL = synth119(_t); synR = synth119(_t2);
}

// Drum recipes. P is a noise burst; Z layers it with two short echoes.
float drumP(float tau)
{
    return lpnoise(tau, 10000.)*smstep(0., .01, tau)*(1. - (1. - .13)*smstep(0., .12, tau - .01));
}

float drumZ(float tt)
{
    return drumP(tt) - .3*(1.00*drumP(tt) + .61*drumP(tt - .0012) + .372*drumP(tt - .0024));
}

float drum1(float tt, float Z)
{
    return vel*vel*.5*exp(-18.*max(tt - .01, 0.))*metalnoise(.6*tt, 1., 2.)
        + .5*Z*exp(-3.*max(tt - .2, 0.))
        + 2.1*vel*fract(sin(100.*tt)*50000.)*doubleslope(tt, 0., .01, .1)*exp(-10.*Bprog);
}

float drum2(float tt, float Z)
{
    return vel*vel*1.3*exp(-7.*max(tt - .05 + 10.*vel, 0.))*metalnoise(.6*tt, .5, 2.)
        + vel*1.3*Z*exp(-4.*max(tt - .25, 0.));
}

float drum11(float tt)
{
    return vel*fract(sin(50.*tt)*25000.)*doubleslope(tt, 0., .03, .1)*exp(-13.*Bprog);
}

// The envelopes run on the note's age te; the sine pair, its noise and the three noise
// bands each have a time of their own so that the right channel can delay them apart.
float drum28(float te, float ts, float tn1, float tn2, float tn3)
{
    float e0 = _BOOMENV0(te);
    float Dp = drop_phase(ts, .046, 273.108, 73.441);
    float ns = lpnoise(ts, 452.603);
    return vel*(e0*1.6*(.5*_sin_(Dp, 1.7*e0*ns) + .5*_sin_(.983*Dp, 1.7*e0*ns))
        + _BOOMENV1(te)*1.25*lpnoise(tn1, 452.603)
        + _BOOMENV2(te)*1.45*lpnoise(tn2, 212.15)
        + _BOOMENV3(te)*1.85*lpnoise(tn3, 141.624));
}

float drum32(float tt)
{
    return vel*protokick(tt, 242., 55., .036, .088, .0666, 1.42, .01, .45, .1, .15, .5)
        + .66*protokick(tt, 3333., 340., .008, 0., .01, 2., 2.4, 0., .2, .3, 1.);
}

// The drums' recipes, one function each: each sets drumL and drumR.
void drumNote1()
{
    float Z = drumZ(_t); drumL = drum1(_t, Z); drumR = drum1(_t2, Z);
}

void drumNote2()
{
    float Z = drumZ(_t); drumL = drum2(_t, Z); drumR = drum2(_t2, Z);
}

void drumNote11()
{
    drumL = drum11(_t); drumR = drum11(_t2);
}

void drumNote28()
{
    drumL = drum28(_t, _t, _t, _t, _t);
    drumR = drum28(_t, _t - .00089, _t - .00011, _t - .00173, _t - .002);
}

void drumNote32()
{
    drumL = drum32(_t); drumR = drum32(_t2);
}

// The notes that sound at this sample, in the order of the walk. On a SIMD renderer a
// branch costs as much as its code whatever the condition, so the walk only finds these
// notes, and each recipe then runs in a loop of its own over its notes alone, instead
// of every recipe's code running for every note the windows hold. The contributions
// are summed afterwards in the walk's order, as if added at once.
const int NSLOT = 80;      // notes sounding at once, at most (the score packer checks it)
const int NRECIPE = 16;    // recipe lists: 11 synth recipes, then 5 drum recipes
int slotCount;
int slotTrk[NSLOT], slotMod[NSLOT], slotNote[NSLOT];
float slotRel[NSLOT];      // the track's release in force at the note
// The score's values that the walk has read already: mod_on, note_on, note_off,
// note_pitch and note_vel of the slot's module and note.
float slotModOn[NSLOT], slotOn[NSLOT], slotOff[NSLOT], slotPitch[NSLOT], slotVel[NSLOT];
// The lists: entry NSLOT + r holds the first slot of list r, entry k the slot after k;
// recipeLast[r] is the last slot of list r, or NSLOT + r while it is empty.
int slotNext[NSLOT + NRECIPE];
int recipeLast[NRECIPE];
int slotAdds[NSLOT];       // 0: adds nothing, 1: to the synth sum, 2: to the drum sum
float slotL[NSLOT], slotR[NSLOT];

// The list of a synth instrument or drum number, in the order of the loops in mainSynth;
// -1 for a number without a recipe, whose notes add nothing.
int synthRecipe(int syn)
{
    if(syn == 0) return 0;
    if(syn == 22) return 1;
    if(syn == 59) return 2;
    if(syn == 64) return 3;
    if(syn == 91) return 4;
    if(syn == 101) return 5;
    if(syn == 109) return 6;
    if(syn == 111) return 7;
    if(syn == 117) return 8;
    if(syn == 118) return 9;
    if(syn == 119) return 10;
    return -1;
}

int drumRecipe(int drum)
{
    if(drum == 1) return 11;
    if(drum == 2) return 12;
    if(drum == 11) return 13;
    if(drum == 28) return 14;
    if(drum == 32) return 15;
    return -1;
}

void addSlot(int r, int trk, int m, int n, float modOn, float on, float off)
{
    if(r < 0 || slotCount >= NSLOT) return;
    slotTrk[slotCount] = trk;
    slotMod[slotCount] = m;
    slotNote[slotCount] = n;
    slotRel[slotCount] = rel;
    slotModOn[slotCount] = modOn;
    slotOn[slotCount] = on;
    slotOff[slotCount] = off;
    slotPitch[slotCount] = pitch;
    slotVel[slotCount] = vel;
    slotNext[recipeLast[r]] = slotCount;
    recipeLast[r] = slotCount;
    ++slotCount;
}

// The per-note variables of slot k, worked out as the walk works them out.
void loadNote(int k)
{
    int trk = slotTrk[k];
    int m = slotMod[k];
    int n = slotNote[k];
    rel = slotRel[k];
    float pre = trk_pre(trk);
    B = BT - slotModOn[k];
    pitch = slotPitch[k];
    synL = 0.; synR = 0.; drumL = 0.; drumR = 0.;
    Bon = slotOn[k] - pre;
    Boff = slotOff[k] + rel;
    L = Boff - Bon;
    tL = L*SPB;
    Bprog = B - Bon;
    _t = Bprog*SPB;
    _t2 = _t - .0002;
    vel = slotVel[k];
    float pan = note_pan(n);
    amtL = clamp(1. - pan, 0., 1.);
    amtR = clamp(1. + pan, 0., 1.);
    slide = note_slide(n);
}

// Walking list r: its first slot and the slot after k, -1 at the end.
int listFirst(int r) { return recipeLast[r] == NSLOT + r ? -1 : slotNext[NSLOT + r]; }
int listNext(int r, int k) { return k == recipeLast[r] ? -1 : slotNext[k]; }

// A synth slot's frequency and gate before its recipe, and its contribution after it.
void beginSynthNote(int k)
{
    loadNote(k);
    f = freqC1(pitch + mod_transp(slotMod[k]));
    if(abs(slide) > .001) f *= glide(Bprog, trk_slide(slotTrk[k]), slide);
    env = theta(Bprog)*(1. - smstep(Boff - rel, Boff, B));
}

void endSynthNote(int k)
{
    float norm = trk_norm(slotTrk[k]);
    float gate = clamp(env, 0., 1.);
    slotAdds[k] = 0;
    if(gate > 0.) {
        slotAdds[k] = 1;
        slotL[k] = amtL*norm*s_atan(gate*synL);
        slotR[k] = amtR*norm*s_atan(gate*synR);
    }
}

void beginDrumNote(int k)
{
    loadNote(k);
    float norm = trk_norm(slotTrk[k]);
    env = norm*theta(Bprog)*theta(L - Bprog);
}

void endDrumNote(int k)
{
    slotAdds[k] = 2;
    slotL[k] = amtL*s_atan(env*drumL);
    slotR[k] = amtR*s_atan(env*drumR);
}

vec2 mainSynth(float time)
{
    if(time > 189.3748) return vec2(0.);

    // A time exactly on a boundary stays in the earlier segment.
    int i = 0;
    while(i < NTIME - 2 && pos_t[i + 1] < time) ++i;
    BPS = pos_BPS[i];
    SPB = pos_SPB[i];
    BT = pos_B[i] + (time - pos_t[i])*BPS;

    float sL = 0., sR = 0., dL = 0., dR = 0.;
    float sidechain = 1.;
    slotCount = 0;
    for(int r = 0; r < NRECIPE; ++r) recipeLast[r] = NSLOT + r;

    for(int trk = 0; trk < NTRK; ++trk) {
        int tsep0 = trk_sep(trk);
        int tsep1 = trk_sep(trk + 1);
        int syn = trk_syn(trk);
        rel = trk_rel(trk);
        float pre = trk_pre(trk);
        float norm = trk_norm(trk);

        // Windows, not exact sets: the first module and note always lie inside, and notes
        // that have ended may too; the gates below silence those. The upper ends are the
        // last entry that has started (or the first), found by halving since the starts
        // ascend; the ends need not ascend, so the lower ends are the first entry that
        // has not ended, found in order.
        int mup = tsep0;
        for(int hi = tsep1 - 1; mup < hi;) {
            int mid = (mup + hi)/2;
            if(BT > mod_on(mid + 1) - pre) mup = mid + 1;
            else hi = mid;
        }
        int mlo = tsep0;
        while(mlo < tsep1 - 1 && BT >= mod_off(mlo) + rel) ++mlo;

        for(int m = mlo; m <= mup; ++m) {
            float modOn = mod_on(m);
            B = BT - modOn;
            int p = mod_ptn(m);
            int nfirst = ptn_sep(p);
            int nlast = ptn_sep(p + 1) - 1;
            int nup = nfirst;
            for(int hi = nlast; nup < hi;) {
                int mid = (nup + hi)/2;
                if(B > note_on(mid + 1) - pre) nup = mid + 1;
                else hi = mid;
            }
            int nlo = nfirst;
            while(nlo < nlast && B >= note_off(nlo) + rel) ++nlo;

            for(int n = nlo; n <= nup; ++n) {
                pitch = note_pitch(n);
                int drum = 0;
                // A drum's release stays in force for the rest of this track.
                if(syn == 121) {
                    drum = int(pitch);
                    rel = drum_rel(drum);
                }
                float on = note_on(n);
                float off = note_off(n);
                Bon = on - pre;
                Boff = off + rel;
                L = Boff - Bon;
                Bprog = B - Bon;
                vel = note_vel(n);

                // A closed gate adds exactly 0: the recipe is not run at all, since far
                // outside its note it can give inf or NaN, which no product would cancel.
                if(syn == 121) {
                    env = norm*theta(Bprog)*theta(L - Bprog);
                    if(drum == 0)
                        sidechain = min(sidechain, 1. - vel*(clamp(10000.*Bprog, 0., 1.) - pow8(Bprog/(L - rel))));
                    else if(env != 0.)
                        addSlot(drumRecipe(drum), trk, m, n, modOn, on, off);
                }
                else {
                    env = theta(Bprog)*(1. - smstep(Boff - rel, Boff, B));
                    if(clamp(env, 0., 1.) > 0.) addSlot(synthRecipe(syn), trk, m, n, modOn, on, off);
                }
            }
        }
    }

    // Each recipe for its own notes, in the order of the lists.
    for(int k = listFirst(0); k >= 0; k = listNext(0, k)) { beginSynthNote(k); synthNote0(); endSynthNote(k); }
    for(int k = listFirst(1); k >= 0; k = listNext(1, k)) { beginSynthNote(k); synthNote22(); endSynthNote(k); }
    for(int k = listFirst(2); k >= 0; k = listNext(2, k)) { beginSynthNote(k); synthNote59(); endSynthNote(k); }
    for(int k = listFirst(3); k >= 0; k = listNext(3, k)) { beginSynthNote(k); synthNote64(); endSynthNote(k); }
    for(int k = listFirst(4); k >= 0; k = listNext(4, k)) { beginSynthNote(k); synthNote91(); endSynthNote(k); }
    for(int k = listFirst(5); k >= 0; k = listNext(5, k)) { beginSynthNote(k); synthNote101(); endSynthNote(k); }
    for(int k = listFirst(6); k >= 0; k = listNext(6, k)) { beginSynthNote(k); synthNote109(); endSynthNote(k); }
    for(int k = listFirst(7); k >= 0; k = listNext(7, k)) { beginSynthNote(k); synthNote111(); endSynthNote(k); }
    for(int k = listFirst(8); k >= 0; k = listNext(8, k)) { beginSynthNote(k); synthNote117(); endSynthNote(k); }
    for(int k = listFirst(9); k >= 0; k = listNext(9, k)) { beginSynthNote(k); synthNote118(); endSynthNote(k); }
    for(int k = listFirst(10); k >= 0; k = listNext(10, k)) { beginSynthNote(k); synthNote119(); endSynthNote(k); }
    for(int k = listFirst(11); k >= 0; k = listNext(11, k)) { beginDrumNote(k); drumNote1(); endDrumNote(k); }
    for(int k = listFirst(12); k >= 0; k = listNext(12, k)) { beginDrumNote(k); drumNote2(); endDrumNote(k); }
    for(int k = listFirst(13); k >= 0; k = listNext(13, k)) { beginDrumNote(k); drumNote11(); endDrumNote(k); }
    for(int k = listFirst(14); k >= 0; k = listNext(14, k)) { beginDrumNote(k); drumNote28(); endDrumNote(k); }
    for(int k = listFirst(15); k >= 0; k = listNext(15, k)) { beginDrumNote(k); drumNote32(); endDrumNote(k); }

    for(int k = 0; k < slotCount; ++k) {
        if(slotAdds[k] == 1) { sL += slotL[k]; sR += slotR[k]; }
        else if(slotAdds[k] == 2) { dL += slotL[k]; dR += slotR[k]; }
    }

    float masterL = .26*sidechain*s_atan(sL) + .8*dL;
    float masterR = .26*sidechain*s_atan(sR) + .8*dR;

    // The dip before beat 80, on synths and drums alike.
    if(BT > 77. && BT < 80.) {
        masterL *= 1. - .26*(BT - 77.);
        masterR *= 1. - .26*(BT - 77.);
    }
    return vec2(masterL, masterR);
}

// Two unsigned 16-bit codes, low byte then high byte per channel. Overshoot is not clamped:
// the target's clamp saturates the high byte while the low byte keeps v mod 256.
vec4 packframe(vec2 s)
{
    vec2 v = floor((.5 + .5*s)*65535.);
    vec2 lo = mod(v, 256.)/255.;
    vec2 hi = floor(v/256.)/255.;
    return vec4(lo.x, hi.x, lo.y, hi.y);
}

void main()
{
    Tsample = 1./iSampleRate;
    float time = (iBlockOffset + gl_FragCoord.x + gl_FragCoord.y*iTexSize)*Tsample;
    fragColor = packframe(mainSynth(time));
}
