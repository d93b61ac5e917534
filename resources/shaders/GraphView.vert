// Body only: a prefix supplies the version line and the TEXTURE_SHADER switch.
// Positions are in axis units (or 0..1 of the box where an axis is off); (0, 0) is the top left.

in vec2 posIn;
#if TEXTURE_SHADER
in vec2 texCoordIn;
out vec2 texCoord;
#endif

uniform vec2 timeRange;
uniform vec2 noteRange;
uniform bool timeRangeEnabled;
uniform bool noteRangeEnabled;

void main()
{
    float x = posIn.x;
    float y = posIn.y;
    if (timeRangeEnabled)
        x = (x - timeRange.x) / (timeRange.y - timeRange.x);
    if (noteRangeEnabled)
        y = (y - noteRange.x) / (noteRange.y - noteRange.x);
    gl_Position = vec4(2.0 * x - 1.0, 1.0 - 2.0 * y, 0.0, 1.0);
#if TEXTURE_SHADER
    texCoord = texCoordIn;
#endif
}
